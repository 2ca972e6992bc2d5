#pragma once

#include <QChar>
#include <QString>

// The control letter of a Spanish national identity number.
namespace DniLetter {
/// A negative number always gives 'T'.
QChar letter(int number);
/// "La letra del DNI: " + the letter. Throws ConvertError when `text` is not a 32-bit number.
QString answer(const QString &text);
} // namespace DniLetter
