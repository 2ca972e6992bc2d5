#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Working days in Spain: neither Saturday, Sunday nor a national holiday.
namespace WorkingDays {

struct Holiday
{
    QDate date;
    QString name;
};

/// Easter Sunday of a Gregorian year.
QDate easterSunday(int year);
/// The national holidays of `year` in date order: the fixed ones and Good Friday.
QList<Holiday> nationalHolidays(int year);

/// How many of the holidays passed over a result lists by name.
constexpr int ListedHolidays = 10;

struct Result
{
    QDate date;
    /// The first ListedHolidays holidays on weekdays that were passed over, in the order met.
    QList<Holiday> skipped;
    /// All of them.
    qint64 skippedCount = 0;
};
/// The day `count` working days after `from` (before it when negative; `from` itself for 0).
/// Throws ConvertError ("Invalid argument to date encode") past the years 1 to 9999.
Result after(const QDate &from, int count);

/// "Tras N días hábiles, estaremos a: " + the date ("Tras 1 día hábil" for one), then a line for
/// each holiday listed and "… y N más" for the others.
/// Throws ConvertError when `count` is not a 32-bit whole number or the date is out of range.
QString answer(const QString &count, const QDate &today);

} // namespace WorkingDays
