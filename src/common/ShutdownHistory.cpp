/*
 * Records boots as lines of a text file and turns those that carry a cut into ShutdownCut values.
 * Both all() and noteBoot() read through lines(), which drops malformed lines and keeps the file's
 * order; lastCut() takes the last entry of all(). noteBoot() adds at most one line to that list
 * and replaces the whole file with it, so lines dropped in reading are gone after the next write.
 */
#include "common/ShutdownHistory.h"

#include "common/AtomicFile.h"
#include "common/KorError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// Room for MaxEntries lines twice over: a file grown or planted beyond it is read from its
// tail only.
constexpr qint64 MaxRead = 128 * 1024;
constexpr qsizetype MaxIdLength = 64;

// /proc/stat's boot time is rounded to the second and moves by one when the clock is trimmed.
constexpr qint64 SameBootSlack = 1;

constexpr char NoCut = '-';

bool sameBoot(qint64 boot, const QByteArray &id, qint64 otherBoot, const QByteArray &otherId)
{
    // Two known ids decide alone, however far apart the times are. If either is missing the times
    // decide: 1000 and 1001 are the same boot, 1000 and 1002 are not.
    if (!id.isEmpty() && !otherId.isEmpty())
        return id == otherId;
    return std::llabs(boot - otherBoot) <= SameBootSlack;
}

ShutdownCut cutOf(qint64 cut, qint64 boot)
{
    return {QDateTime::fromSecsSinceEpoch(cut), QDateTime::fromSecsSinceEpoch(boot), boot < cut};
}

} // namespace

ShutdownHistory::ShutdownHistory(QString path) : m_path(std::move(path))
{}

QString ShutdownHistory::stateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable gives an empty string, which is not absolute either, so it takes the
    // default too.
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

QList<ShutdownHistory::Line> ShutdownHistory::lines() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    const bool cutShort = size > MaxRead;
    if (cutShort && !file.seek(size - MaxRead))
        return {};
    QList<QByteArray> texts = file.read(MaxRead).split('\n');
    if (cutShort && !texts.isEmpty())
        texts.removeFirst(); // begins inside a line
    // Moments from this one on are refused below, so a huge number in the file never becomes a
    // date.
    const qint64 limit = QDateTime(QDate(9999, 12, 31), QTime(0, 0)).toSecsSinceEpoch();
    QList<Line> result;
    for (const QByteArray &text : texts) {
        const QList<QByteArray> fields = text.trimmed().split(' ');
        // The empty text after the final line break splits into one empty field and is skipped
        // here. Two fields are a line without a boot id.
        if (fields.size() < 2 || fields.size() > 3)
            continue;
        Line line;
        bool bootOk = false;
        line.boot = fields[1].toLongLong(&bootOk);
        // A "-" counts as read but leaves the cut unset, which the range check below lets through.
        bool cutOk = fields[0] == QByteArray(1, NoCut);
        if (!cutOk)
            line.cut = fields[0].toLongLong(&cutOk);
        if (fields.size() == 3)
            line.bootId = fields[2];
        if (cutOk && bootOk && line.boot > 0 && line.boot < limit &&
            (!line.cut || (*line.cut > 0 && *line.cut < limit)))
            result.append(line);
    }
    if (result.size() > MaxEntries)
        result.remove(0, result.size() - MaxEntries);
    return result;
}

QList<ShutdownCut> ShutdownHistory::all() const
{
    QList<ShutdownCut> cuts;
    for (const Line &line : lines()) {
        if (line.cut)
            cuts.append(cutOf(*line.cut, line.boot));
    }
    return cuts;
}

bool ShutdownHistory::noteBoot(const QDateTime &boot, const QString &bootId,
                               const QDateTime &lastRecord)
{
    QList<Line> entries = lines();
    Line noted{std::nullopt, boot.toSecsSinceEpoch(), bootId.toLatin1()};
    // An id is one short word of letters, digits and dashes; anything else is not written.
    if (noted.bootId.size() > MaxIdLength ||
        !std::all_of(noted.bootId.cbegin(), noted.bootId.cend(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        }))
        noted.bootId.clear();
    // Only the newest line is compared. A repeated call in the same boot stops here and leaves the
    // file unwritten.
    if (!entries.isEmpty() &&
        sameBoot(entries.last().boot, entries.last().bootId, noted.boot, noted.bootId))
        return false;
    if (lastRecord.isValid()) {
        const qint64 cut = lastRecord.toSecsSinceEpoch();
        // Looks back past "-" lines to the newest known cut. If that is 5000 and the last record
        // is still 5000, a boot at 9000 is noted as "- 9000"; with a last record of 7000 it
        // becomes "7000 9000".
        const auto counted = std::find_if(entries.crbegin(), entries.crend(),
                                          [](const Line &line) { return line.cut.has_value(); });
        if (counted == entries.crend() || *counted->cut != cut)
            noted.cut = cut;
    }
    entries.append(noted);
    if (entries.size() > MaxEntries)
        entries.remove(0, entries.size() - MaxEntries);
    QByteArray bytes;
    for (const Line &line : entries) {
        bytes += (line.cut ? QByteArray::number(*line.cut) : QByteArray(1, NoCut)) + ' ' +
                 QByteArray::number(line.boot);
        if (!line.bootId.isEmpty())
            bytes += ' ' + line.bootId;
        bytes += '\n';
    }
    // errno may still be 0 when mkpath fails; EACCES then stands in, so the error never carries
    // the code for success.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw InOutError(errno ? errno : EACCES);
    if (!AtomicFile::replace(m_path, bytes))
        throw InOutError(errno);
    // A boot noted without a cut also gives false, although the file was written.
    return noted.cut.has_value();
}
