/*
 * Works out the control letter of a DNI or NIE and checks one typed with it. answer() strips
 * blanks, tries the NIE pattern, then the DNI pattern, and leaves any other text to the number
 * conversion, which reports it by throwing.
 */
#include "calculators/DniLetter.h"

#include "calculators/TaxNumber.h"
#include "common/LocaleText.h"

#include <QRegularExpression>

namespace DniLetter {

namespace {

constexpr int DniDigits = 8;

// X, Y and Z stand for a leading 0, 1 and 2; -1 for any other character.
int niePrefix(QChar c)
{
    // The position in the string is the digit itself, and indexOf() already gives -1 when nothing
    // matches.
    return QStringLiteral("XYZ").indexOf(c.toUpper());
}

QString checked(const QString &kind, QChar written, QChar expected)
{
    // Only the typed letter is upper-cased, so a lower-case one is accepted.
    if (written.toUpper() == expected)
        return QStringLiteral("La letra del %1 es correcta: %2").arg(kind).arg(expected);
    return QStringLiteral("La letra del %1 no es correcta: debería ser %2").arg(kind).arg(expected);
}

} // namespace

QChar letter(int number)
{
    return number < 0 ? QLatin1Char('T') : TaxNumber::dniLetter(number);
}

QString answer(const QString &text)
{
    QString typed = text;
    typed.remove(QRegularExpression(QStringLiteral("\\s")));

    static const QRegularExpression nie(QStringLiteral("^([XYZxyz])(\\d{7})([A-Za-z]?)$"));
    if (const QRegularExpressionMatch match = nie.match(typed); match.hasMatch()) {
        // Y1234567 becomes 1 * 10,000,000 + 1,234,567 = 11,234,567; the largest value, 29,999,999,
        // fits an int.
        const QChar expected =
            letter(niePrefix(match.captured(1)[0]) * 10'000'000 + match.captured(2).toInt());
        if (match.captured(3).isEmpty())
            return QStringLiteral("La letra del NIE: ") + expected;
        return checked(QStringLiteral("NIE"), match.captured(3)[0], expected);
    }

    static const QRegularExpression dni(QStringLiteral("^([+-]?)(\\d+)([A-Za-z]?)$"));
    if (const QRegularExpressionMatch match = dni.match(typed); match.hasMatch()) {
        QString digits = match.captured(2);
        // Leading zeros do not count towards the eight digits. One digit always stays, so "000"
        // becomes "0".
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        // "-0" is let through as plain zero.
        if (match.captured(1) == QLatin1String("-") && digits != QLatin1String("0"))
            return QStringLiteral("Un DNI no puede ser negativo");
        if (digits.size() > DniDigits)
            return QStringLiteral("Un DNI tiene como mucho %1 cifras").arg(DniDigits);
        // At most eight digits remain here, so the conversion cannot overflow.
        const QChar expected = letter(digits.toInt());
        if (match.captured(3).isEmpty())
            return QStringLiteral("La letra del DNI: ") + expected;
        return checked(QStringLiteral("DNI"), match.captured(3)[0], expected);
    }
    // Anything else is no number, as the system says.
    return QStringLiteral("La letra del DNI: ") + letter(LocaleText::toInt(text));
}

} // namespace DniLetter
