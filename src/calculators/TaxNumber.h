#pragma once

#include <QChar>
#include <QString>

// Spanish tax numbers: the NIF of a person (a DNI number, or K, L or M and seven digits, and a
// control letter), the NIE of a foreigner (X, Y or Z, seven digits and a letter) and the CIF of a
// company (its type's letter, seven digits and a control digit or letter).
namespace TaxNumber {

/// The control letter of DNI number `number` (0 … 99 999 999).
QChar dniLetter(qint64 number);
/// The text without blanks, dashes and dots, in capitals, and without the "ES" of a European
/// VAT number.
QString compact(const QString &text);
/// Why `text` is no valid NIF, NIE or CIF, in words a person acts on ("letra de control
/// incorrecta: debería ser Z"); empty when it is one.
QString problem(const QString &text);

} // namespace TaxNumber
