#pragma once

#include "renamer/FolderRenamer.h"

#include <QList>
#include <QString>

#include <optional>

// What the last rename operation did, kept on the disk so that it can be undone even after a
// restart or a power cut: the folder and, for every file moved, its old name, the temporary
// name it passed through, its new name and the file it is.
class RenameJournal
{
public:
    struct Entry
    {
        QString from;
        QString temporary;
        QString to;
        FileIdentity file;
    };
    struct Operation
    {
        QString folder;
        QList<Entry> entries;
    };

    /// $XDG_STATE_HOME/korvanix/korren.deshacer
    static QString defaultPath();
    explicit RenameJournal(QString path = defaultPath());

    /// Replaces the journal with `operation`, on the disk before it returns; false, with
    /// `errno` telling why, when it could not be written.
    bool write(const Operation &operation) const;
    /// The operation recorded; nullopt when there is none. Throws InOutError for a journal
    /// that cannot be read or is damaged.
    std::optional<Operation> read() const;
    void remove() const;
    /// Moves a journal that cannot be read out of the way, to its name + ".dañado"; the new
    /// name. Throws InOutError when it cannot be moved.
    QString setAside() const;
    const QString &path() const { return m_path; }

    static QByteArray format(const Operation &operation);
    static std::optional<Operation> parse(const QByteArray &bytes);
    /// Whether `operation` can be read back once written (bounded in entries and size).
    static bool fits(const Operation &operation);

private:
    QString m_path;
};
