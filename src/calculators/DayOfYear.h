#pragma once

#include <QDate>
#include <QString>

// The "Julian date" of the window: the number of the day within its year (1 to 366).
namespace DayOfYear {
int dayOfYear(const QDate &date);
/// "Día del año: " + the number, or the date-format message when `dateText` is not a date.
QString answer(const QString &dateText);
} // namespace DayOfYear
