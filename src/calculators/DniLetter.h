#pragma once

#include <QChar>
#include <QString>

// The control letter of a Spanish national identity number (DNI) or foreigner's number (NIE).
namespace DniLetter {
/// A negative number always gives 'T'.
QChar letter(int number);
/// Blanks anywhere are ignored. For X, Y or Z and seven digits, "La letra del NIE: " + the letter
/// of the number with 0, 1 or 2 in the letter's place; for up to eight digits, "La letra del
/// DNI: " + the letter. A DNI or NIE written with its letter has the letter checked. A negative
/// number or one of more than eight digits is refused with a Spanish sentence. Throws
/// ConvertError when `text` is none of these and no whole number.
QString answer(const QString &text);
} // namespace DniLetter
