#pragma once

#include "converter/ConversionRegistry.h"

#include <QStringList>

#include <optional>

// The texts of the converter window: the value read from the value box and the result lines.
namespace ConversionText {
/// The value box's text as a decimal number in the user's locale; any other text counts as 0.
long double readValue(const QString &text);
/// `value` rounded to 15 significant digits, as "%n" (group separators, two decimals) below
/// 1E15 and in the general format's exponent form from there on.
QString amount(long double value);
/// One "%n %s" line per target type for `valueText` in type `selected`, begun with "≈ " when
/// one of the two types is only approximate; a single
/// "Seleccione unidad a convertir" without a selection; the lines up to a failure followed by
/// "No se puede analizar el valor".
QStringList resultLines(const ConversionRegistry &registry, const QString &valueText,
                        std::optional<int> selected, const QList<int> &targets);
} // namespace ConversionText
