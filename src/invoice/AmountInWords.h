#pragma once

#include <QString>

#include <optional>

// An amount of money written out in Spanish words, as on a cheque or an invoice.
namespace AmountInWords {

/// How a number agrees with the noun after it: "un", "veintiún", "doscientos" before a
/// masculine noun, "una", "veintiuna", "doscientas" before a feminine one.
enum class Gender { Masculine, Feminine };

constexpr qint64 Largest = 999'999'999'999;

/// 0 … Largest in words, as it stands before a noun of `gender`.
QString number(qint64 value, Gender gender = Gender::Masculine);

/// "Son: " + the total in words with the currency and its cents, e.g. "Son: mil doscientos
/// treinta y cuatro euros con cincuenta céntimos". "Euros", "Pesos" and "pesetas" are known
/// (in lower case, the singular for one, and "centavos" for pesos); any other currency is
/// written as typed. Nothing when the total is not a number or beyond Largest.
std::optional<QString> sentence(const QString &total, const QString &currency);

} // namespace AmountInWords
