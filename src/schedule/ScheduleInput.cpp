#include "schedule/ScheduleInput.h"

#include "common/KorError.h"

namespace ScheduleInput {

namespace {

// ASCII digits only; QChar::isDigit would also accept those of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool isFollowUp(const QString &text)
{
    return text.size() == 1 && isDigit(text[0]) && text[0] != QLatin1Char('7');
}

QTime toTime(const QString &text)
{
    const ConvertError invalid(QStringLiteral("'%1' is not a valid time").arg(text));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        throw invalid;
    // The blanks of an hour typed as one digit may stand on either side of it.
    const QString hour = text.left(colon).remove(QLatin1Char(' '));
    const QString minute = text.mid(colon + 1);
    if (hour.isEmpty() || hour.size() > 2 || minute.size() != 2)
        throw invalid;
    // Needed before toInt, which gives 0 for text that is not a number.
    for (const QString &digits : {hour, minute}) {
        for (const QChar c : digits) {
            if (!isDigit(c))
                throw invalid;
        }
    }
    // "24:00" gets this far, and is refused because QTime has no hour 24.
    const QTime time(hour.toInt(), minute.toInt());
    if (!time.isValid())
        throw invalid;
    return time;
}

bool sameMinute(const QTime &a, const QTime &b)
{
    return a.hour() == b.hour() && a.minute() == b.minute();
}

std::optional<QDateTime> missedMinute(const QDateTime &from, const QDateTime &to,
                                      const QTime &target)
{
    const QTime minute(target.hour(), target.minute());
    QDateTime next(from.date(), minute);
    // The minute `from` is in was seen by `from`'s own tick.
    if (next.addSecs(60) <= from || sameMinute(from.time(), minute))
        next = QDateTime(from.date().addDays(1), minute);
    if (next <= from || next.addSecs(60) > to)
        return std::nullopt;
    return next;
}

} // namespace ScheduleInput
