#pragma once

#include <QDate>
#include <QString>

// Age in whole years from a birth date; the birthday itself already counts.
namespace AgeCalculator {
int age(const QDate &birth, const QDate &today);
/// "Tienes N años", or the date-format message when `birthText` is not a date.
QString answer(const QString &birthText, const QDate &today);
} // namespace AgeCalculator
