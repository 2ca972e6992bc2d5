#pragma once

#include <QString>

// A path quoted in a message is shown whole (it names the file), but a control character in a
// file name must not break the message box or reach the terminal as a control code.
namespace PathText {

/// `path` with each control character and each mark that turns the text shown as "?".
QString printable(const QString &path);
/// A mark that changes the direction of the text around it, which can make a name read as
/// another ("exe.txt" shown for "txt.exe").
bool turnsText(QChar c);

} // namespace PathText
