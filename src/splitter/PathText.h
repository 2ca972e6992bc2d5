#pragma once

#include <QString>

// A path quoted in a message is shown whole (it names the file), but a control character in a
// file name must not break the message box or reach the terminal as a control code.
namespace PathText {

/// `path` with each control character shown as "?".
QString printable(const QString &path);

} // namespace PathText
