/*
 * Turns the text of the value box into the result lines. resultLines() parses the text once,
 * converts the number to each target type in turn and lets amount() format each result. No state
 * is kept here: the registry, the selection and the targets all come in as arguments.
 */
#include "converter/ConversionText.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

#include <charconv>
#include <cmath>

namespace ConversionText {

long double readValue(const QString &text)
{
    try {
        return LocaleText::toFloat(text);
    } catch (const ConvertError &) {
        return 0;
    }
}

namespace {

// The formulas' last bits are noise: 0 K comes back as 2,8E-17 Rankine.
long double toSignificantDigits(long double value, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return value;
    char text[64];
    // Scientific form puts one digit before the point, so 15 significant digits ask for a
    // precision of 14. from_chars then reads the shortened text back, and neither call depends on
    // the locale.
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    long double rounded = value;
    std::from_chars(text, written.ptr, rounded, std::chars_format::scientific);
    return rounded;
}

} // namespace

QString amount(long double value)
{
    // Rounding comes before the 1E15 test, so 999999999999999.9 becomes 1E15 and takes the general
    // form.
    const long double rounded = toSignificantDigits(value, 15);
    // Beyond 15 integer digits "%n" would show digits nobody computed.
    if (std::fabs(rounded) >= 1e15L)
        return LocaleText::general(rounded);
    const QString text = LocaleText::number(rounded);
    // A value that rounds to nothing has no sign.
    return LocaleText::number(0.0L) == QString(text).remove(QLatin1Char('-'))
               ? LocaleText::number(0.0L)
               : text;
}

QStringList resultLines(const ConversionRegistry &registry, const QString &valueText,
                        std::optional<int> selected, const QList<int> &targets)
{
    if (!selected)
        return {QStringLiteral("Seleccione unidad a convertir")};
    const QString failed = QStringLiteral("No se puede analizar el valor");
    QStringList lines;
    try {
        const long double value = readValue(valueText);
        const UnitType &source = registry.type(*selected);
        for (const int target : targets) {
            const long double result = registry.convert(value, *selected, target);
            // An overflow to infinity ends the list at once; later targets are not tried.
            if (!std::isfinite(result))
                return lines << failed;
            const UnitType &unit = registry.type(target);
            // The value's own unit just repeats what was typed, so it gets no mark even when
            // approximate.
            const bool near = target != *selected && (source.approximate() || unit.approximate());
            lines << (near ? QStringLiteral("≈ ") : QString()) + amount(result) + QLatin1Char(' ') +
                         unit.name();
        }
    } catch (const std::exception &) {
        lines << failed;
    }
    return lines;
}

} // namespace ConversionText
