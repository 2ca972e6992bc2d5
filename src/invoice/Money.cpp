/*
 * Turns amounts into whole cents and back into text. A number is first written in the general
 * format, so both overloads end in the same work on decimal digits. Input that is no number, or is
 * too large, gives nothing.
 */
#include "invoice/Money.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

#include <QLocale>

#include <cmath>

namespace Money {

std::optional<qint64> cents(long double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return cents(LocaleText::general(value));
}

std::optional<qint64> cents(const QString &total)
{
    long double value = 0;
    try {
        // The conversion proves that the text is a number; its value is used only for the exponent
        // form.
        value = LocaleText::toFloat(total);
    } catch (const ConvertError &) {
        return std::nullopt;
    }
    const QString decimal = QLocale().decimalPoint();
    QString text = total.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    qint64 result = 0;
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // Only very large or very small amounts are written with an exponent.
        const long double rounded = std::round(std::fabs(value) * 100);
        if (rounded > (long double)LargestCents)
            return std::nullopt;
        result = qint64(rounded);
    } else {
        const qsizetype point = text.indexOf(decimal);
        QString digits = point < 0 ? text : text.left(point);
        QString fraction = point < 0 ? QString() : text.mid(point + decimal.size());
        // Padded so that the third decimal can be read: "2,345" gives 200 + 34 + 1 = 235 cents,
        // and "2,5" becomes "500", so 250.
        fraction = (fraction + QStringLiteral("000")).left(3);
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (digits.isEmpty())
            digits = QStringLiteral("0");
        bool ok = false;
        // Thirteen digits times 100 still fit a qint64; longer ones leave `ok` false and give
        // nothing.
        const qint64 units = digits.size() <= 13 ? digits.toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        result = units * 100 + fraction.left(2).toInt() + (fraction[2] >= QLatin1Char('5') ? 1 : 0);
        if (result > LargestCents)
            return std::nullopt;
    }
    return negative ? -result : result;
}

QString text(qint64 cents)
{
    const qint64 whole = qAbs(cents) / 100;
    const int hundredths = int(qAbs(cents) % 100);
    // The sign is written apart because -50 cents has a whole part of 0, which would lose it.
    return QStringLiteral("%1%2%3%4")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(QLocale().decimalPoint())
        .arg(hundredths, 2, 10, QLatin1Char('0'));
}

} // namespace Money
