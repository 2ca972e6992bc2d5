/*
 * Picks the control letter by the number's remainder modulo 23, after turning a NIE into a plain
 * number.
 */
#include "calculators/DniLetter.h"

#include "common/LocaleText.h"

namespace DniLetter {

namespace {

constexpr int NieDigits = 7;

// X, Y and Z stand for a leading 0, 1 and 2; -1 for any other character.
int niePrefix(QChar c)
{
    return QStringLiteral("XYZ").indexOf(c.toUpper());
}

bool isNie(const QString &text)
{
    // The size test comes first, so text[0] exists when it is read.
    return text.size() == 1 + NieDigits && niePrefix(text[0]) >= 0 &&
           std::all_of(text.begin() + 1, text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

QChar letter(int number)
{
    static const QString letters = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKET");
    const int remainder = number % 23;
    // In C++ a negative number leaves a negative remainder, which would index before the text.
    // 12345678 leaves 14, the letter Z.
    return letters.at(remainder > 0 ? remainder : 0);
}

QString answer(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (isNie(trimmed)) {
        // Y1234567 becomes 11234567.
        const int number = niePrefix(trimmed[0]) * 10'000'000 + trimmed.mid(1).toInt();
        return QStringLiteral("La letra del NIE: ") + letter(number);
    }
    return QStringLiteral("La letra del DNI: ") + letter(LocaleText::toInt(text));
}

} // namespace DniLetter
