#include "calculators/DateAfterPeriod.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

namespace DateAfterPeriod {

namespace {

constexpr qint64 firstYear = 1;
constexpr qint64 lastYear = 9999;

ConvertError encodeError()
{
    return ConvertError(QStringLiteral("Invalid argument to date encode"));
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

QDate after(const QDate &from, int years, int months, int days)
{
    // 64 bits: the sums of 32-bit inputs must not wrap before the range check.
    const qint64 monthIndex = qint64(from.month() - 1) + months;
    const qint64 yearStep = floorDiv(monthIndex, 12);
    const qint64 year = qint64(from.year()) + years + yearStep;
    const int month = int(monthIndex - yearStep * 12) + 1;
    if (year < firstYear || year > lastYear)
        throw encodeError();
    const QDate result = QDate(int(year), month, 1).addDays(qint64(from.day() - 1) + days);
    // Without this a large day count would give a date no short date text can hold.
    if (!result.isValid() || result.year() < firstYear || result.year() > lastYear)
        throw encodeError();
    return result;
}

QString answer(const QString &years, const QString &months, const QString &days, const QDate &today)
{
    const int y = LocaleText::toInt(years);
    const int m = LocaleText::toInt(months);
    const int d = LocaleText::toInt(days);
    return QStringLiteral("Transcurrido ese tiempo, estaremos a: ") +
           LocaleText::shortDate(after(today, y, m, d));
}

} // namespace DateAfterPeriod
