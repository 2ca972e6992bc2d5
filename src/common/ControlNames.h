#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// Tests and the behaviour find controls by objectName; screen readers hear what a person sees.
/// Gives `control` its name as objectName, which is how tests find it. A screen reader never
/// hears it: an input takes the caption beside it (captioned) or a Spanish name of what it
/// holds (spoken); a label's text, also when it changes, is what a screen reader reads. Works
/// for timers and other non-widgets.
template <typename Control> Control *named(Control *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

/// What a screen reader says for a control that shows no text of its own and has no caption
/// beside it: a short Spanish name of what it holds ("Mensajes del chat").
template <typename Control> Control *spoken(Control *control, const QString &text)
{
    control->setAccessibleName(text);
    return control;
}

/// Names a label that shows a picture, which has no text to read: `shows` says what it shows.
inline QLabel *namedPicture(QLabel *picture, const QString &name, const QString &shows)
{
    picture->setObjectName(name);
    picture->setAccessibleName(shows);
    return picture;
}

/// The caption as a person reads it: the label's text without its mnemonic and final colon.
inline QString captionText(const QLabel &caption)
{
    const QString shown = caption.text();
    QString text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // "&&" shows one ampersand; a single one marks the mnemonic.
        if (shown[i] == QLatin1Char('&') && ++i == shown.size())
            break;
        text += shown[i];
    }
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

/// Makes `caption`, the label a person sees beside `control`, its buddy and the name a screen
/// reader says for it. A caption that changes is given again.
template <typename Control> Control *captioned(Control *control, QLabel *caption)
{
    caption->setBuddy(control);
    control->setAccessibleName(captionText(*caption));
    return control;
}
