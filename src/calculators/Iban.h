#pragma once

#include <QString>

// International bank account numbers: the Spanish one made from a CCC and any SEPA one checked.
namespace Iban {

/// The text without blanks, in capitals.
QString compact(const QString &text);
/// The two check digits (2 … 98) for `bban` in `country`.
int checkDigits(const QString &country, const QString &bban);
/// Why `text` is no valid IBAN, empty when it is one: its characters, its length for the
/// country or its check digits.
QString problem(const QString &text);
/// Groups of four characters separated by blanks.
QString grouped(const QString &iban);

/// "IBAN: ES.. .... ..." for a 20-digit CCC whose own check digits are right, or what is
/// wrong with the CCC.
QString fromCccAnswer(const QString &ccc);
/// "IBAN correcto" or "IBAN incorrecto: " + the problem.
QString checkAnswer(const QString &text);

} // namespace Iban
