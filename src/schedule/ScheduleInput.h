#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// What the armed time and the follow-up number may be.
namespace ScheduleInput {
/// The masked time field: an optional and a required hour digit, ':', two minute digits; the
/// blank is a space, so the empty field reads "  :  ".
inline constexpr char TimeMask[] = "09:99; ";
inline constexpr char EmptyTime[] = "  :  ";

/// True for the follow-up numbers of the hang-up: "0" to "6", "8" and "9" exactly.
bool isFollowUp(const QString &text);
/// The time of day in the masked field's text (" 9:05", "9 :05", "14:30"). Throws ConvertError
/// ("'%s' is not a valid time") for a half-filled field, an hour above 23 or minutes above 59.
QTime toTime(const QString &text);
/// Only the hour and minute take part.
bool sameMinute(const QTime &a, const QTime &b);
/// The start of the first `target` minute that began after `from` and was over before `to`,
/// when there is one: a minute the clock went past unseen (the machine slept, or the clock
/// was set forward).
std::optional<QDateTime> missedMinute(const QDateTime &from, const QDateTime &to,
                                      const QTime &target);
} // namespace ScheduleInput
