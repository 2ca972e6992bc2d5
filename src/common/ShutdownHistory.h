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

    /// Seconds from the cut to the boot; meaningless when the clock jumped.
    qint64 seconds() const { return cut.secsTo(boot); }
};

// The history of cuts kept beside the shutdown log: one line per boot, "<cut> <boot>" in
// seconds since the epoch, oldest first. Reads look at the file's tail only and writes keep
// the newest entries only, so the file stays small however long the suite is used.
class ShutdownHistory
{
public:
    explicit ShutdownHistory(QString path = defaultPath());

    /// $XDG_STATE_HOME/korvanix (default ~/.local/state/korvanix), without a trailing slash.
    static QString stateFolder();
    /// stateFolder() + "/cortes.hist".
    static QString defaultPath();
    /// The newest cut in the history at `path`, if any.
    static std::optional<ShutdownCut> lastCut(const QString &path = defaultPath());

    static constexpr int MaxEntries = 1000;

    const QString &path() const { return m_path; }

    /// Every readable entry, oldest first (at most MaxEntries).
    QList<ShutdownCut> all() const;

    /// Adds the cut ended by the boot at `boot`, unless the history already has the cut of that
    /// boot or that last record. True when added. Throws InOutError when it cannot be written.
    bool add(const QDateTime &lastRecord, const QDateTime &boot);

private:
    QString m_path;
};
