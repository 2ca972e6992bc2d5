#include "shutdownlog/BootTime.h"

#include <QFile>

#include <algorithm>
#include <cctype>

namespace BootTime {

namespace {
// The file has a few lines per processor; far more than any machine has.
constexpr qint64 MaxLine = 4096;
constexpr int MaxLines = 20000;
constexpr qsizetype MaxIdLength = 64;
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

QString id(const QString &idPath)
{
    QFile file(idPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = file.readLine(MaxIdLength + 2).trimmed();
    const bool word = !line.isEmpty() && line.size() <= MaxIdLength &&
                      std::all_of(line.cbegin(), line.cend(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                      });
    return word ? QString::fromLatin1(line) : QString();
}

std::optional<Boot> current()
{
    const std::optional<QDateTime> time = read();
    if (!time)
        return std::nullopt;
    return Boot{*time, id()};
}

} // namespace BootTime
