#pragma once

#include "common/ShutdownHistory.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The history of cuts as the user reads it: one line in the window, a CSV file to hand on.
namespace CutReport {

/// "Último corte: 03:12:47 del 21/12/2026, duró 2 h 05 min", or what stands in its place when
/// the clock jumped or there is no cut yet.
QString summary(const std::optional<ShutdownCut> &cut);

/// "2 h 05 min"
QString length(qint64 seconds);

/// UTF-8 CSV: a heading line, then cut time, boot time and length for each cut, oldest first.
QByteArray csv(const QList<ShutdownCut> &cuts);

} // namespace CutReport
