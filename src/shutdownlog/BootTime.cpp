#include "shutdownlog/BootTime.h"

#include <QFile>

namespace BootTime {

namespace {
// The file has a few lines per processor; far more than any machine has.
constexpr qint64 MaxLine = 4096;
constexpr int MaxLines = 20000;
} // namespace

std::optional<QDateTime> read(const QString &statPath)
{
    QFile file(statPath);
    // Files of /proc report no size: read line by line, never all at once.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (int i = 0; i < MaxLines; ++i) {
        // Not atEnd(): a file that reports no size is at its end from the start.
        const QByteArray line = file.readLine(MaxLine);
        if (line.isEmpty())
            break;
        if (!line.startsWith("btime "))
            continue;
        bool ok = false;
        const qint64 seconds = line.mid(6).trimmed().toLongLong(&ok);
        if (!ok || seconds <= 0)
            return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(seconds);
    }
    return std::nullopt;
}

} // namespace BootTime
