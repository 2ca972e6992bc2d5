#pragma once

#include <QString>

#include <optional>

// How long the computer has been running.
namespace RunningTime {
/// "d Días h Horas m Minutos s Segundos " for `seconds` since start.
QString text(quint64 seconds);
/// Whole seconds since the system started, from a /proc/uptime-style file; nullopt when it
/// cannot be read.
std::optional<quint64> uptimeSeconds(const QString &path = QStringLiteral("/proc/uptime"));
} // namespace RunningTime
