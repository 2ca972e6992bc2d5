#include "calculators/WorkingDays.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

namespace WorkingDays {

namespace {

constexpr int FirstYear = 1;
constexpr int LastYear = 9999;

bool isWeekend(const QDate &day)
{
    // Qt numbers the days from Monday 1 to Sunday 7, so this covers 6 and 7.
    return day.dayOfWeek() >= Qt::Saturday;
}

} // namespace

QDate easterSunday(int year)
{
    // The Gregorian computus of Meeus, Jones and Butcher.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    // For 2024, a is 10 and h comes to 214 % 30 = 4.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // In 2024 h + l + 114 is 4 + 5 + 114 = 123 and m is 0: 123 / 31 gives month 3, and 123 % 31 +
    // 1 gives day 31.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QList<Holiday> nationalHolidays(int year)
{
    const auto fixed = [year](int month, int day, const char *name) {
        return Holiday{QDate(year, month, day), QString::fromUtf8(name)};
    };
    // In date order: Good Friday falls between 20 March and 23 April.
    QList<Holiday> holidays{fixed(1, 1, "Año Nuevo"), fixed(1, 6, "Epifanía del Señor")};
    holidays.append({easterSunday(year).addDays(-2), QStringLiteral("Viernes Santo")});
    holidays.append({fixed(5, 1, "Fiesta del Trabajo"), fixed(8, 15, "Asunción de la Virgen"),
                     fixed(10, 12, "Fiesta Nacional de España"), fixed(11, 1, "Todos los Santos"),
                     fixed(12, 6, "Día de la Constitución Española"),
                     fixed(12, 8, "Inmaculada Concepción"), fixed(12, 25, "Natividad del Señor")});
    return holidays;
}

Result after(const QDate &from, int count)
{
    Result result{from, {}};
    const int step = count < 0 ? -1 : 1;
    int year = 0;
    QList<Holiday> holidays;
    // One step per day: at most the days of the years 1 to 9999 before the range check stops it.
    for (qint64 left = qAbs(qint64(count)); left > 0;) {
        result.date = result.date.addDays(step);
        if (!result.date.isValid() || result.date.year() < FirstYear ||
            result.date.year() > LastYear)
            throw ConvertError(QStringLiteral("Invalid argument to date encode"));
        if (isWeekend(result.date))
            continue;
        if (result.date.year() != year) {
            year = result.date.year();
            holidays = nationalHolidays(year);
        }
        const auto holiday = std::find_if(holidays.cbegin(), holidays.cend(),
                                          [&](const Holiday &h) { return h.date == result.date; });
        if (holiday != holidays.cend()) {
            if (result.skippedCount++ < ListedHolidays)
                result.skipped.append(*holiday);
            continue;
        }
        --left;
    }
    return result;
}

QString answer(const QString &count, const QDate &today)
{
    const int days = LocaleText::toInt(count);
    const Result result = after(today, days);
    const bool one = days == 1 || days == -1;
    QString text = QStringLiteral("Tras %1 %2, estaremos a: %3")
                       .arg(days)
                       .arg(one ? QStringLiteral("día hábil") : QStringLiteral("días hábiles"))
                       .arg(LocaleText::shortDate(result.date));
    if (!result.skipped.isEmpty())
        text += QStringLiteral("\r\nFestivos nacionales saltados:");
    for (const Holiday &holiday : result.skipped)
        text += QStringLiteral("\r\n%1 %2").arg(LocaleText::shortDate(holiday.date), holiday.name);
    if (result.skippedCount > result.skipped.size())
        text += QStringLiteral("\r\n… y %1 más").arg(result.skippedCount - result.skipped.size());
    return text;
}

} // namespace WorkingDays
