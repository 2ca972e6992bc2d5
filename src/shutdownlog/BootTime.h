#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The running system's boot: when it started (the "btime" line of the kernel's statistics
// file) and the kernel's random id of it, which tells two boots apart whatever the clock did.
namespace BootTime {

struct Boot
{
    QDateTime time;
    QString id; // empty when unknown
};

/// Reads `statPath` line by line (bounded); nullopt when it holds no boot time.
std::optional<QDateTime> read(const QString &statPath = QStringLiteral("/proc/stat"));
/// The first line of `idPath` when it is a short word; empty otherwise.
QString id(const QString &idPath = QStringLiteral("/proc/sys/kernel/random/boot_id"));
/// This boot's time and id; nullopt without a boot time.
std::optional<Boot> current();

} // namespace BootTime
