#pragma once

#include <QChar>
#include <QString>

// The control letter of a Spanish national identity number (DNI) or foreigner's number (NIE).
namespace DniLetter {
/// A negative number always gives 'T'.
QChar letter(int number);
/// For X, Y or Z and seven digits, "La letra del NIE: " + the letter of the number with 0, 1 or 2
/// in the letter's place; otherwise "La letra del DNI: " + the letter. Throws ConvertError when
/// `text` is neither a NIE nor a 32-bit number.
QString answer(const QString &text);
} // namespace DniLetter
