/*
 * Walks a shown window and all its descendant widgets and collects one line of text per fault, so
 * an empty list means none was found. Labels are judged by rules of their own and go no further.
 * Other widgets pass through a chain of checks, each of which may end the walk for that widget:
 * parts of composite controls drop out first, then widgets without an object name, then hidden
 * ones. What is left is compared with the caption found by its place on screen.
 */
#include "ScreenReaderWalk.h"

#include "common/ControlNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>

namespace ScreenReaderWalk {

namespace {

// These controls show a value or a list but not what it is for, so they need an accessible name. A
// check box or push button is not among them: its own text says it.
bool showsNoTextOfItsOwn(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QProgressBar *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QTabBar *>(widget);
}

// Parts of a composite control (a combo box's editor and list, a spin box's editor, a list's
// header): the control they belong to speaks for them.
bool isPartOfAnother(const QWidget *widget)
{
    // Starts at the parent, so a combo box is not a part of itself, and climbs to the top, so
    // parts nested deeper are found too.
    for (const QWidget *owner = widget->parentWidget(); owner; owner = owner->parentWidget()) {
        if (qobject_cast<const QComboBox *>(owner) ||
            qobject_cast<const QAbstractSpinBox *>(owner) ||
            qobject_cast<const QAbstractItemView *>(owner))
            return true;
    }
    return false;
}

QRect placeIn(const QWidget *widget, const QWidget &window)
{
    // Window coordinates make widgets with different parents comparable.
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// The label a person reads as the control's caption: on its row just left of it, or just
// above it and starting where it starts.
const QLabel *captionBeside(const QWidget *control, const QWidget &window)
{
    const QRect box = placeIn(control, window);
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        // A caption has words; a label of digits beside a control is a value it shows.
        const QString caption = captionText(*label);
        // "12" is skipped as a value, "Canal 12" is kept. findChildren() also reaches labels in
        // child dialogs, which are windows of their own and cannot caption this control.
        if (!label->isVisibleTo(&window) ||
            std::none_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetter(); }) ||
            !label->pixmap().isNull() || label->window() != control->window())
            continue;
        const QRect text = placeIn(label, window);
        // For a control at x = 100 and 24 high, the label's right edge may lie from 76 to 100 and
        // its centre up to 12 above or below the control's.
        const bool onItsLeft = text.right() <= box.left() && box.left() - text.right() <= 24 &&
                               qAbs(text.center().y() - box.center().y()) <= box.height() / 2;
        // For a control whose top is at 50, the label's bottom may lie from 42 to 50, with the
        // left edges at most 8 apart.
        const bool above = text.bottom() <= box.top() && box.top() - text.bottom() <= 8 &&
                           qAbs(text.left() - box.left()) <= 8;
        // The first match in findChildren() order wins, not the nearest one.
        if (onItsLeft || above)
            return label;
    }
    return nullptr;
}

} // namespace

QStringList faults(QWidget &window)
{
    // Layouts place their widgets when the window is shown; before that the positions
    // captionBeside() measures would mean nothing.
    window.show();
    QCoreApplication::processEvents();
    QStringList found;
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    // findChildren() leaves out the window itself.
    widgets << &window;
    for (QWidget *widget : widgets) {
        const QString name = widget->objectName();
        // Qt gives this prefix to widgets it creates inside its own controls.
        if (name.startsWith(QLatin1String("qt_")))
            continue;
        const QString shown =
            name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
        const QAccessible::Role role = interface ? interface->role() : QAccessible::NoRole;
        // Comes before the other checks so that labels and parts of composite controls are tested
        // too.
        if (!widget->isWindow() && (role == QAccessible::Window || role == QAccessible::Dialog))
            found << shown + QStringLiteral(": window role inside a window");
        // An accessible name replaces the text for a screen reader, so a label with text may have
        // one only if both are equal.
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            // A picture (or the place of one) has no text to read: it is known by its name.
            if (!label->text().isEmpty() && !label->accessibleName().isEmpty() &&
                label->accessibleName() != label->text())
                found << shown +
                             QStringLiteral(": label named \"%1\"").arg(label->accessibleName());
            if (!label->pixmap().isNull() && !name.isEmpty() && label->accessibleName().isEmpty())
                found << shown + QStringLiteral(": picture without a name");
            continue;
        }
        if (isPartOfAnother(widget))
            continue;
        // Stands before the object name test below, so an unnamed control is reported too, by its
        // class.
        if (showsNoTextOfItsOwn(widget) && widget->accessibleName().isEmpty())
            found << shown + QStringLiteral(": no accessible name");
        if (name.isEmpty())
            continue;
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        if (button && button->text().isEmpty() && button->accessibleName().isEmpty())
            found << shown + QStringLiteral(": button without caption");
        // Hidden controls may not have been laid out, so their place says nothing about a caption.
        if (!showsNoTextOfItsOwn(widget) || !widget->isVisibleTo(&window))
            continue;
        if (const QLabel *caption = captionBeside(widget, window)) {
            // A control with no caption beside it is no fault; with one, the description must
            // match it exactly.
            if (widget->accessibleDescription() != captionText(*caption))
                found << shown + QStringLiteral(": described as \"%1\", caption \"%2\"")
                                     .arg(widget->accessibleDescription(), captionText(*caption));
        }
    }
    return found;
}

} // namespace ScreenReaderWalk
