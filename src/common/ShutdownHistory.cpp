#include "common/ShutdownHistory.h"

#include "common/AtomicFile.h"
#include "common/KorError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

namespace {

// Far more than MaxEntries lines of two numbers: a file grown or planted beyond it is read
// from its tail only.
constexpr qint64 MaxRead = 64 * 1024;

// /proc/stat's boot time is rounded to the second and moves by one when the clock is trimmed.
constexpr qint64 SameBootSlack = 1;

std::optional<ShutdownCut> parse(const QByteArray &line)
{
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    bool cutOk = false;
    bool bootOk = false;
    const qint64 cut = fields[0].toLongLong(&cutOk);
    const qint64 boot = fields[1].toLongLong(&bootOk);
    if (!cutOk || !bootOk)
        return std::nullopt;
    ShutdownCut entry{QDateTime::fromSecsSinceEpoch(cut), QDateTime::fromSecsSinceEpoch(boot)};
    if (!entry.cut.isValid() || !entry.boot.isValid())
        return std::nullopt;
    entry.clockJumped = boot < cut;
    return entry;
}

QByteArray format(const ShutdownCut &entry)
{
    return QByteArray::number(entry.cut.toSecsSinceEpoch()) + ' ' +
           QByteArray::number(entry.boot.toSecsSinceEpoch()) + '\n';
}

} // namespace

ShutdownHistory::ShutdownHistory(QString path) : m_path(std::move(path))
{}

QString ShutdownHistory::stateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state) + QStringLiteral("/korvanix");
}

QString ShutdownHistory::defaultPath()
{
    return stateFolder() + QStringLiteral("/cortes.hist");
}

std::optional<ShutdownCut> ShutdownHistory::lastCut(const QString &path)
{
    const QList<ShutdownCut> entries = ShutdownHistory(path).all();
    if (entries.isEmpty())
        return std::nullopt;
    return entries.last();
}

QList<ShutdownCut> ShutdownHistory::all() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    const bool cutShort = size > MaxRead;
    if (cutShort && !file.seek(size - MaxRead))
        return {};
    QList<QByteArray> lines = file.read(MaxRead).split('\n');
    if (cutShort && !lines.isEmpty())
        lines.removeFirst(); // begins inside a line
    QList<ShutdownCut> entries;
    for (const QByteArray &line : lines) {
        if (const std::optional<ShutdownCut> entry = parse(line))
            entries.append(*entry);
    }
    if (entries.size() > MaxEntries)
        entries.remove(0, entries.size() - MaxEntries);
    return entries;
}

bool ShutdownHistory::add(const QDateTime &lastRecord, const QDateTime &boot)
{
    QList<ShutdownCut> entries = all();
    if (!entries.isEmpty()) {
        const ShutdownCut &newest = entries.last();
        if (std::llabs(newest.boot.secsTo(boot)) <= SameBootSlack ||
            newest.cut.toSecsSinceEpoch() == lastRecord.toSecsSinceEpoch())
            return false;
    }
    entries.append({lastRecord, boot, boot < lastRecord});
    if (entries.size() > MaxEntries)
        entries.remove(0, entries.size() - MaxEntries);
    QByteArray bytes;
    for (const ShutdownCut &entry : entries)
        bytes += format(entry);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw InOutError(errno ? errno : EACCES);
    if (!AtomicFile::replace(m_path, bytes))
        throw InOutError(errno);
    return true;
}
