/*
 * Keeps a text history of boots and, where one is known, the last moment recorded before the boot,
 * and turns these pairs into cuts. Reading goes through lines(), which parses the tail of the file
 * into records and skips what it cannot parse; all(), pendingCut() and noteBoot() start from that
 * list. noteBoot() changes the list in memory and hands it whole to write(), which replaces the
 * file. The object holds only the path, so each call works on the file as it is at that moment.
 */
#include "common/ShutdownHistory.h"

#include "common/AtomicFile.h"
#include "common/KorError.h"
#include "common/StateFile.h"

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
const QByteArray StepMark = "salto";

// Two known ids settle the question whatever the times say, so a boot is still recognised after
// the clock was set. With an id missing on either side only the time is left: 1000 and 1001 are
// the same boot, 1000 and 1002 are not.
bool sameBoot(qint64 boot, const QByteArray &id, qint64 otherBoot, const QByteArray &otherId)
{
    if (!id.isEmpty() && !otherId.isEmpty())
        return id == otherId;
    return std::llabs(boot - otherBoot) <= SameBootSlack;
}

// An id is one short word of letters, digits and dashes; anything else is not written.
QByteArray cleanId(const QString &bootId)
{
    // Characters outside Latin-1 become "?", which the word test then refuses. A blank inside an
    // id would add a field to the line and make it unreadable, so such an id is dropped whole and
    // the boot is told apart by its time.
    const QByteArray id = bootId.toLatin1();
    const bool word = id.size() <= MaxIdLength && std::all_of(id.cbegin(), id.cend(), [](char c) {
                          return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                      });
    return word ? id : QByteArray();
}

ShutdownCut cutOf(qint64 cut, qint64 boot, qint64 step)
{
    // A boot dated in the very second of the cut is not a jump; it gives a length of 0.
    return {QDateTime::fromSecsSinceEpoch(cut), QDateTime::fromSecsSinceEpoch(boot), boot < cut,
            step};
}

} // namespace

ShutdownHistory::ShutdownHistory(QString path) : m_path(std::move(path))
{}

QString ShutdownHistory::stateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as empty, which is no absolute path, so it takes the default just as
    // a relative path does.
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
    try {
        return ShutdownHistory(path).last();
    } catch (const KorError &) {
        // The base class is caught because StateFile::read() throws KorError itself, with the
        // class name as text.
        return std::nullopt;
    }
}

// Newest means last in the file, not latest in time: after the clock was set back, the last entry
// may carry an earlier date than those before it.
std::optional<ShutdownCut> ShutdownHistory::last() const
{
    const QList<ShutdownCut> entries = all();
    if (entries.isEmpty())
        return std::nullopt;
    return entries.last();
}

QList<ShutdownHistory::Line> ShutdownHistory::lines() const
{
    // No state folder yet (or a file in its place): there is no history to read, and the
    // write that follows says what is wrong.
    if (!QFileInfo(QFileInfo(m_path).absolutePath()).isDir())
        return {};
    const std::optional<StateFile::Contents> contents =
        StateFile::read(m_path, MaxRead, StateFile::Part::Tail);
    if (!contents)
        return {};
    QList<QByteArray> texts = contents->bytes.split('\n');
    // Half a line could still parse: "1700000000 1700000600" cut after its fifth character would
    // read as a cut at second 0 or some other small number. Only the oldest line read is lost.
    if (contents->cutShort && !texts.isEmpty())
        texts.removeFirst(); // begins inside a line
    const qint64 limit = QDateTime(QDate(9999, 12, 31), QTime(0, 0)).toSecsSinceEpoch();
    QList<Line> result;
    for (const QByteArray &text : texts) {
        const QList<QByteArray> fields = text.trimmed().split(' ');
        // Blank lines, among them the one after the final line break, have a single field and are
        // dropped here. Four fields are accepted only for a step line.
        if (fields.size() < 2 || fields.size() > 4 || (fields.size() == 4 && fields[0] != StepMark))
            continue;
        Line line;
        if (fields[0] == StepMark) {
            // "salto <seconds> <boot> [<id>]": the clock was set while that boot ran. Readers
            // that know no such line skip it, as they skip any line of four fields.
            bool stepOk = false;
            bool bootOk = false;
            const qint64 step = fields[1].toLongLong(&stepOk);
            const qint64 boot = fields.size() > 2 ? fields[2].toLongLong(&bootOk) : 0;
            const QByteArray id = fields.size() > 3 ? fields[3] : QByteArray();
            // A step belongs to the boot line just above it. Comparing time and id keeps it from
            // being pinned to an older boot when its own line was skipped as unreadable or fell
            // outside the tail.
            if (stepOk && bootOk && std::llabs(step) < limit && !result.isEmpty() &&
                result.last().boot == boot && result.last().bootId == id)
                result.last().step = step;
            continue;
        }
        bool bootOk = false;
        line.boot = fields[1].toLongLong(&bootOk);
        // "-" counts as a well-formed cut field but leaves the cut empty, so the boot is kept
        // without a cut.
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
            cuts.append(cutOf(*line.cut, line.boot, line.step));
    }
    return cuts;
}

// Searches backwards past boots without a cut to the newest counted one. Only that cut is
// compared, since the same last record turns up again when nothing new was recorded between two
// boots.
std::optional<qint64> ShutdownHistory::uncounted(const QList<Line> &entries,
                                                 const QDateTime &lastRecord)
{
    if (!lastRecord.isValid())
        return std::nullopt;
    const qint64 cut = lastRecord.toSecsSinceEpoch();
    const auto counted = std::find_if(entries.crbegin(), entries.crend(),
                                      [](const Line &line) { return line.cut.has_value(); });
    if (counted != entries.crend() && *counted->cut == cut)
        return std::nullopt;
    return cut;
}

// Makes the same two tests as noteBoot(), in the same order, so that the preview and the later
// entry agree. A boot already noted gives nothing, even if its time has moved. The two must be
// changed together.
std::optional<ShutdownCut> ShutdownHistory::pendingCut(const QDateTime &boot, const QString &bootId,
                                                       const QDateTime &lastRecord) const
{
    const QList<Line> entries = lines();
    const qint64 at = boot.toSecsSinceEpoch();
    if (!entries.isEmpty() &&
        sameBoot(entries.last().boot, entries.last().bootId, at, cleanId(bootId)))
        return std::nullopt;
    const std::optional<qint64> cut = uncounted(entries, lastRecord);
    if (!cut)
        return std::nullopt;
    return cutOf(*cut, at, 0);
}

bool ShutdownHistory::noteBoot(const QDateTime &boot, const QString &bootId,
                               const QDateTime &lastRecord)
{
    QList<Line> entries = lines();
    const Line noted{std::nullopt, boot.toSecsSinceEpoch(), cleanId(bootId)};
    if (!entries.isEmpty() &&
        sameBoot(entries.last().boot, entries.last().bootId, noted.boot, noted.bootId)) {
        // The same boot at another time: the clock was set since it was noted. Its time now is
        // the one the cut's length is counted to.
        Line &last = entries.last();
        const qint64 moved = noted.boot - last.boot;
        // Without a stored id the match rests on a time at most a second away, so there is no step
        // to record. Small moves are not saved, so they add up against the stored time: 40 seconds
        // and then 30 more make 70, which passes MaxDrift.
        if (last.bootId.isEmpty() || std::llabs(moved) <= MaxDrift)
            return false;
        // Steps accumulate over one boot. A boot stored at 1600 and now dated 5200 gets a step of
        // 3600 and the time 5200; if it is later dated 4600, the step becomes 3000.
        last.step += moved;
        last.boot = noted.boot;
        write(entries);
        return last.cut.has_value();
    }
    entries.append(noted);
    // With a cut at 1000 already counted, a new boot at 2500 whose last record is still 1000 is
    // stored as "- 2500". The line is written all the same, so that the boot is recognised next
    // time.
    entries.last().cut = uncounted(entries.first(entries.size() - 1), lastRecord);
    if (entries.size() > MaxEntries)
        entries.remove(0, entries.size() - MaxEntries);
    write(entries);
    return entries.last().cut.has_value();
}

// A cut at 1000, a boot at 5200 with id "a" and a step of 3600 give "1000 5200 a" followed by
// "salto 3600 5200 a". The step line must come directly after its boot and repeat the same time
// and id, or lines() ignores it.
void ShutdownHistory::write(const QList<Line> &entries) const
{
    QByteArray bytes;
    for (const Line &line : entries) {
        const QByteArray id = line.bootId.isEmpty() ? QByteArray() : ' ' + line.bootId;
        bytes += (line.cut ? QByteArray::number(*line.cut) : QByteArray(1, NoCut)) + ' ' +
                 QByteArray::number(line.boot) + id + '\n';
        if (line.step != 0)
            bytes += StepMark + ' ' + QByteArray::number(line.step) + ' ' +
                     QByteArray::number(line.boot) + id + '\n';
    }
    // The fallback code covers a failure that leaves errno at 0, which would otherwise be reported
    // as error 0.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw InOutError(errno ? errno : EACCES);
    if (!AtomicFile::replace(m_path, bytes))
        throw InOutError(errno);
}
