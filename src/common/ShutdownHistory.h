#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One cut: the last moment recorded before the computer stopped and the start of the boot
// that followed it.
struct ShutdownCut
{
    QDateTime cut;
    QDateTime boot;
    /// The boot is dated before the last record: the clock was set back, so no length is known.
    bool clockJumped = false;
    /// Seconds the clock was set forward (or back, below 0) while that boot ran, by more than
    /// a minute; the boot's time is the one after it. 0 when none was seen.
    qint64 clockStep = 0;

    /// Seconds from the cut to the boot; meaningless when the clock jumped.
    qint64 seconds() const { return cut.secsTo(boot); }
};

// The history of cuts kept beside the shutdown log, oldest first: one line per boot noted,
// "<cut> <boot> <boot id>" in seconds since the epoch, with "-" for the cut of a boot that
// followed no recorded session; after it "salto <seconds> <boot> <boot id>" when the clock
// was set while that boot ran. Reads look at the file's tail only and writes keep the newest
// lines only, so the file stays small however long the suite is used.
class ShutdownHistory
{
public:
    explicit ShutdownHistory(QString path = defaultPath());

    /// $XDG_STATE_HOME/korvanix (default ~/.local/state/korvanix), without a trailing slash.
    static QString stateFolder();
    /// stateFolder() + "/cortes.hist".
    static QString defaultPath();
    /// The newest cut in the history at `path`, if any; nullopt too when the history cannot be
    /// read.
    static std::optional<ShutdownCut> lastCut(const QString &path = defaultPath());

    static constexpr int MaxEntries = 1000;
    /// Seconds a boot's time may move while it runs before it counts as the clock being set.
    static constexpr qint64 MaxDrift = 60;

    const QString &path() const { return m_path; }

    /// Every readable cut, oldest first (at most MaxEntries). Throws InOutError for a history
    /// that is no regular file or cannot be read.
    QList<ShutdownCut> all() const;
    /// The newest cut, if any. Throws as all() does.
    std::optional<ShutdownCut> last() const;

    /// Notes the boot that started at `boot` (`bootId` tells boots apart even when the clock
    /// was stepped; empty when unknown) once. When it was not noted yet and `lastRecord` is a
    /// moment not counted before, that is the cut the boot ended: true when it was added. A
    /// boot noted again with its time moved by more than a minute (the clock was set) keeps the
    /// new time and the step: true when it ended a cut.
    /// Throws InOutError when the history cannot be read or written; one that cannot be read
    /// is never rewritten.
    bool noteBoot(const QDateTime &boot, const QString &bootId, const QDateTime &lastRecord);

    /// The cut noteBoot() would add for this boot, if any, without writing anything. Throws as
    /// all() does.
    std::optional<ShutdownCut> pendingCut(const QDateTime &boot, const QString &bootId,
                                          const QDateTime &lastRecord) const;

private:
    struct Line
    {
        std::optional<qint64> cut;
        qint64 boot = 0;
        QByteArray bootId;
        qint64 step = 0;
    };
    QList<Line> lines() const;
    void write(const QList<Line> &entries) const;
    /// `lastRecord` as the cut of a new boot, unless the newest cut of `entries` is that moment.
    static std::optional<qint64> uncounted(const QList<Line> &entries, const QDateTime &lastRecord);

    QString m_path;
};
