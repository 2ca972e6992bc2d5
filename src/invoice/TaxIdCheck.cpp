#include "invoice/TaxIdCheck.h"

#include "calculators/TaxNumber.h"

#include <QRegularExpression>

namespace TaxIdCheck {

QString clientProblem(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    return TaxNumber::problem(text);
}

std::optional<Finding> issuerProblem(const QString &line)
{
    // After its name, the number is checked whatever its shape: a wrong length is told too.
    static const QRegularExpression named(
        QStringLiteral(
            "(?:^|[^\\p{L}])(?:N\\.?I\\.?F|C\\.?I\\.?F|N\\.?I\\.?E)\\.?(?!\\p{L})\\s*:?\\s*(\\S+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString number;
    if (const QRegularExpressionMatch match = named.match(line); match.hasMatch()) {
        number = match.captured(1);
    } else {
        // Elsewhere only a word that looks like one, so a telephone or a street is left alone.
        static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}.\\-]+"),
                                             QRegularExpression::UseUnicodePropertiesOption);
        static const QRegularExpression shape(QStringLiteral("^[0-9A-Z][0-9]{7}[0-9A-Z]$"));
        for (const QRegularExpressionMatch &match : word.globalMatch(line)) {
            const QString compact = TaxNumber::compact(match.captured());
            if (shape.match(compact).hasMatch() &&
                compact.contains(QRegularExpression(QStringLiteral("[A-Z]")))) {
                number = match.captured();
                break;
            }
        }
    }
    // A final stop or comma ends the sentence, not the number.
    while (!number.isEmpty() && QStringLiteral(".,;").contains(number.back()))
        number.chop(1);
    if (number.isEmpty())
        return std::nullopt;
    const QString problem = TaxNumber::problem(number);
    if (problem.isEmpty())
        return std::nullopt;
    return Finding{number, problem};
}

} // namespace TaxIdCheck
