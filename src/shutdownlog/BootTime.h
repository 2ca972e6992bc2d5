#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// When the running system started: the "btime" line of the kernel's statistics file.
namespace BootTime {

/// Reads `statPath` (at most a few hundred kilobytes); nullopt when it holds no boot time.
std::optional<QDateTime> read(const QString &statPath = QStringLiteral("/proc/stat"));

} // namespace BootTime
