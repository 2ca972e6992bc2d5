#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <type_traits>

// Tests and the behaviour find controls by objectName; screen readers need the accessible name.
/// Gives `control` its name as objectName and, when `accessible` (a control that shows no text
/// of its own), also as accessibleName. A label never gets one: its text, also when it changes,
/// is what a screen reader reads (pictures: namedPicture). Works for timers and other non-widgets.
template <typename Control>
Control *named(Control *control, const QString &name, bool accessible = true)
{
    control->setObjectName(name);
    if constexpr (std::is_base_of_v<QWidget, Control>) {
        if (accessible && !qobject_cast<const QLabel *>(control))
            control->setAccessibleName(name);
    }
    return control;
}

/// Names a label that shows a picture, which has no text to read: it is known by its name.
inline QLabel *namedPicture(QLabel *picture, const QString &name)
{
    picture->setObjectName(name);
    picture->setAccessibleName(name);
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

/// Makes `caption`, the label a person sees beside `control`, its buddy and its accessible
/// description.
template <typename Control> Control *captioned(Control *control, QLabel *caption)
{
    caption->setBuddy(control);
    control->setAccessibleDescription(captionText(*caption));
    return control;
}
