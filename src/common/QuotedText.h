#pragma once

#include <QString>

// How a message quotes what the user typed or a file held: a binary file or a long paste must
// not fill the screen or reach the terminal as control codes.
namespace QuotedText {

/// At most the first 40 characters of `text`, each control character shown as "?".
QString excerpt(const QString &text);
/// True for the C0 and C1 control characters and DEL.
bool isControl(QChar c);

} // namespace QuotedText
