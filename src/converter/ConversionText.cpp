#include "converter/ConversionText.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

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

QString amount(long double value)
{
    // A line of thirty digits, or 0,00 for a value that is not nothing, says less than the
    // exponent form does.
    const QString general = LocaleText::general(value);
    if (general.contains(QLatin1Char('E')))
        return general;
    // + 0 turns a negative zero into zero.
    return LocaleText::number(value + 0.0L);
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
        for (const int target : targets) {
            const long double result = registry.convert(value, *selected, target);
            if (!std::isfinite(result))
                return lines << failed;
            lines << amount(result) + QLatin1Char(' ') + registry.type(target).name();
        }
    } catch (const std::exception &) {
        lines << failed;
    }
    return lines;
}

} // namespace ConversionText
