#pragma once

#include "common/ShutdownHistory.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The history of cuts as the user reads it: one line in the window, a CSV file to hand on.
namespace CutReport {

/// "Último corte: 03:12:47 del 21/12/2026, duró 2 h 05 min", or what stands in its place when
/// the clock jumped or there is no cut yet.
QString summary(const std::optional<ShutdownCut> &cut);

/// "duró 2 h 05 min", with the clock's step when one was seen, or what stands in its place when
/// the clock was set back.
QString lasted(const ShutdownCut &cut);

/// "2 h 05 min"
QString length(qint64 seconds);

/// "el reloj se adelantó 1 h 00 min" (seconds > 0) or "el reloj se atrasó 1 h 00 min".
QString step(qint64 seconds);

/// One line for each boot of `cuts` at which the clock jumped, oldest first:
/// "Arranque del 21/12/2026 a las 05:17:52: el reloj se adelantó 1 h 00 min".
QStringList clockJumps(const QList<ShutdownCut> &cuts);

/// UTF-8 CSV: a heading line, then cut time, boot time and length for each cut, oldest first.
QByteArray csv(const QList<ShutdownCut> &cuts);

} // namespace CutReport
