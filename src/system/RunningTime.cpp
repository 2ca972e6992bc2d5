/*
 * Turns the kernel's uptime counter into a count of seconds, and such a count into Spanish text.
 */
#include "system/RunningTime.h"

#include <QFile>

#include <charconv>

namespace RunningTime {

QString text(quint64 seconds)
{
    const quint64 days = seconds / 86400;
    // Each remainder drops the larger units first: 93784 seconds give 1 day, 7384 / 3600 = 2
    // hours, 184 / 60 = 3 minutes and 4 seconds.
    const quint64 hours = seconds % 86400 / 3600;
    const quint64 minutes = seconds % 3600 / 60;
    return QStringLiteral("%1 Días %2 Horas %3 Minutos %4 Segundos ")
        .arg(days)
        .arg(hours)
        .arg(minutes)
        .arg(seconds % 60);
}

std::optional<quint64> uptimeSeconds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "12345.67 54321.00": the whole seconds before the point, read as a 64-bit count.
    const QByteArray line = file.readLine(64);
    quint64 seconds = 0;
    const auto [end, error] =
        std::from_chars(line.constData(), line.constData() + line.size(), seconds);
    // Parsing stops at the decimal point, so leftover text is normal; a line with no leading
    // digits or a count beyond 64 bits is refused.
    if (error != std::errc() || end == line.constData())
        return std::nullopt;
    return seconds;
}

} // namespace RunningTime
