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

// The history of cuts kept beside the shutdown log, oldest first: one line per boot noted,
// "<cut> <boot> <boot id>" in seconds since the epoch, with "-" for the cut of a boot that
// followed no recorded session. Reads look at the file's tail only and writes keep the newest
// lines only, so the file stays small however long the suite is used.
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

    /// Every readable cut, oldest first (at most MaxEntries).
    QList<ShutdownCut> all() const;

    /// Notes the boot that started at `boot` (`bootId` tells boots apart even when the clock
    /// was stepped; empty when unknown) once. When it was not noted yet and `lastRecord` is a
    /// moment not counted before, that is the cut the boot ended: true when it was added.
    /// Throws InOutError when the history cannot be written.
    bool noteBoot(const QDateTime &boot, const QString &bootId, const QDateTime &lastRecord);

private:
    struct Line
    {
        std::optional<qint64> cut;
        qint64 boot = 0;
        QByteArray bootId;
    };
    QList<Line> lines() const;

    QString m_path;
};
