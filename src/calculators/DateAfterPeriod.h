#pragma once

#include <QDate>
#include <QString>

// The date a number of years, months and days after (or before) a given day.
namespace DateAfterPeriod {
/// Months are counted from the first of the month and the days added afterwards, so a day the
/// target month lacks runs on into the next one. Throws ConvertError ("Invalid argument to date
/// encode") when the target year, or the resulting date, lies outside the years 1 to 9999.
QDate after(const QDate &from, int years, int months, int days);
/// "Transcurrido ese tiempo, estaremos a: " + the date. Throws ConvertError when a text is not a
/// 32-bit whole number or the date is out of range.
QString answer(const QString &years, const QString &months, const QString &days,
               const QDate &today);
} // namespace DateAfterPeriod
