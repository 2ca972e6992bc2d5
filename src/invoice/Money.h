#pragma once

#include <QString>

#include <optional>

// Amounts of money to the cent, as the invoice shows, prints and says them in words.
namespace Money {

/// The largest amount an invoice holds, in cents: 999.999.999.999,99.
constexpr qint64 LargestCents = 99'999'999'999'999;

/// `value` to the cent, half away from zero on its digits as the general format writes them
/// (so the binary noise of a product does not tip a rounding); nothing beyond LargestCents.
std::optional<qint64> cents(long double value);
/// The amount a text in the general format stands for, to the cent as cents() rounds; nothing
/// when it is no number or beyond LargestCents.
std::optional<qint64> cents(const QString &text);
/// Two decimals with the locale's separator, no group separators: "225,03", "-0,50".
QString text(qint64 cents);

} // namespace Money
