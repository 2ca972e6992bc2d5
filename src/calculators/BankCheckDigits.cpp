#include "calculators/BankCheckDigits.h"

#include "common/LocaleText.h"

#include <array>

namespace BankCheckDigits {

namespace {

// Applied from the rightmost digit leftwards.
constexpr std::array<int, 10> weights{6, 3, 7, 9, 10, 5, 8, 4, 2, 1};

int checkDigit(const QString &digits, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        // A missing character reads as an empty text, which is not a number either.
        const QString digit = digits.mid(count - 1 - i, 1);
        sum += LocaleText::toInt(digit) * weights[i];
    }
    const int c = 11 - sum % 11;
    return c == 10 ? 1 : c == 11 ? 0 : c;
}

} // namespace

int checkDigits(const QString &entityOffice, const QString &account)
{
    const int first = checkDigit(entityOffice, 8);
    return first * 10 + checkDigit(account, 10);
}

QString answer(const QString &entityOffice, const QString &account)
{
    return QStringLiteral("El dígito de control es el: %1").arg(checkDigits(entityOffice, account));
}

} // namespace BankCheckDigits
