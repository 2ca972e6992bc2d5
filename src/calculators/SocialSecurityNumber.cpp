/*
 * Strips separators and compares the leading digits modulo 97 with the last two.
 */
#include "calculators/SocialSecurityNumber.h"

namespace SocialSecurityNumber {

bool isValid(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    // The first part may have nine or ten digits.
    if (digits.size() != 11 && digits.size() != 12)
        return false;
    // Up to ten digits: beyond 32 bits, well inside 64.
    const quint64 number = digits.left(digits.size() - 2).toULongLong();
    const quint64 control = digits.right(2).toULongLong();
    // 28/1234567/42 passes, because 281234567 % 97 is 42.
    return number % 97 == control;
}

QString answer(const QString &text)
{
    return isValid(text) ? QStringLiteral("Válido") : QStringLiteral("No Válido");
}

} // namespace SocialSecurityNumber
