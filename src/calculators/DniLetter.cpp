#include "calculators/DniLetter.h"

#include "common/LocaleText.h"

namespace DniLetter {

QChar letter(int number)
{
    static const QString letters = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKET");
    const int remainder = number % 23;
    return letters.at(remainder > 0 ? remainder : 0);
}

QString answer(const QString &text)
{
    return QStringLiteral("La letra del DNI: ") + letter(LocaleText::toInt(text));
}

} // namespace DniLetter
