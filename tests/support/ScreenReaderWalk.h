#pragma once

#include <QStringList>
#include <QWidget>

// What a screen reader and a keyboard user meet in a window: every control says, in words a
// person would use, what it is and what it holds, and every input can be reached with Tab.
namespace ScreenReaderWalk {

/// Shows `window` and lists every fault, each as "<control>: <what is wrong>", the control
/// given by its objectName (else its class) and the window as "window". Names as heard: a
/// window without a title or titled by an identifier; an input, picture, progress bar, status
/// bar or list item left unnamed or named by an identifier ("LabeledEdit7", "Memo1",
/// "cabeceras"); an input whose name is not the caption beside it; a label that says something
/// other than its text; a status bar whose name hides its messages; a button without a caption;
/// a window role inside a window. Then every input (a box a person types into or chooses in, a
/// list, a check box, a radio group) that Tab never reaches, page by page of every tab widget.
/// Make interfaces early (QAccessible::setActive) to catch roles fixed too soon.
QStringList faults(QWidget &window);

} // namespace ScreenReaderWalk
