#pragma once

#include <QStringList>
#include <QWidget>

// What a screen reader meets in a window: controls that say what they are and what they hold,
// and the caption a person sees beside each of them.
namespace ScreenReaderWalk {

/// Shows `window` and lists every fault: a window role inside a window, a label that says
/// something other than its text, a picture without a name, a control without text of its own
/// and without a name, a button without a caption, a caption beside a control that is not its
/// description. Make interfaces early (QAccessible::setActive) to catch roles fixed too soon.
QStringList faults(QWidget &window);

} // namespace ScreenReaderWalk
