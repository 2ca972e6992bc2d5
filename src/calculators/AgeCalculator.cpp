/*
 * Takes the difference of the calendar years and subtracts one while this year's birthday is still
 * ahead.
 */
#include "calculators/AgeCalculator.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

namespace AgeCalculator {

int age(const QDate &birth, const QDate &today)
{
    const int years = today.year() - birth.year();
    // Month and day packed into one comparable number: 14 September gives 914, below 1002 for 2
    // October.
    const int todayMonthDay = today.month() * 100 + today.day();
    const int birthMonthDay = birth.month() * 100 + birth.day();
    return todayMonthDay < birthMonthDay ? years - 1 : years;
}

QString answer(const QString &birthText, const QDate &today)
{
    try {
        return QStringLiteral("Tienes %1 años").arg(age(LocaleText::toDate(birthText), today));
    } catch (const ConvertError &) {
        return QStringLiteral("Fecha mal introducida, ha de ser en el formato dd/mm/aaaa");
    }
}

} // namespace AgeCalculator
