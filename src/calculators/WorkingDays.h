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

struct Result
{
    QDate date;
    /// The holidays on weekdays that were passed over, in the order met.
    QList<Holiday> skipped;
};
/// The day `count` working days after `from` (before it when negative; `from` itself for 0).
/// Throws ConvertError ("Invalid argument to date encode") past the years 1 to 9999.
Result after(const QDate &from, int count);

/// "Tras N días hábiles, estaremos a: " + the date, then a line for each holiday skipped.
/// Throws ConvertError when `count` is not a 32-bit whole number or the date is out of range.
QString answer(const QString &count, const QDate &today);

} // namespace WorkingDays
