/*
 * Counts from 1 January of the date's own year, so leap years need no special case.
 */
#include "calculators/DayOfYear.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

namespace DayOfYear {

int dayOfYear(const QDate &date)
{
    // daysTo() is 0 on 1 January, hence the + 1.
    return int(QDate(date.year(), 1, 1).daysTo(date)) + 1;
}

QString answer(const QString &dateText)
{
    try {
        return QStringLiteral("Día del año: %1").arg(dayOfYear(LocaleText::toDate(dateText)));
    } catch (const ConvertError &) {
        return QStringLiteral("Fecha mal introducida, tiene que ser en el formato dd/mm/aaaa");
    }
}

} // namespace DayOfYear
