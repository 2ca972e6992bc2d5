#pragma once

#include "renamer/RenameJournal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Renames many files of one folder as one operation: every file first goes to a temporary
// name of its own in the same folder and only then to its new name, so a series may reuse the
// names it frees. A rename refused midway puts every file back under its old name. Names
// taken by files that stay are never replaced: a file whose new name is taken keeps its own.
// The journal, on the disk before the first rename, lets the last operation be undone.
class BatchRenamer
{
public:
    struct Rename
    {
        QString from;
        QString to;
    };

    struct Result
    {
        int renamed = 0;
        int kept = 0;
        // When set, a rename failed midway and the files were put back.
        QString failedFrom;
        QString failedTo;
        int error = 0;
        // Files that could not be put back: "temporary name (old name)".
        QStringList stranded;

        bool failed() const { return !failedFrom.isEmpty(); }
    };

    struct UndoResult
    {
        bool nothingToUndo = false;
        QString folder;
        int restored = 0;
        // Files changed since the operation, left as they are:
        // "new name (antes old name): what happened".
        QStringList leftAlone;
        QStringList stranded;
    };

    // What was found of an operation cut short (the suite killed, the power lost) and done
    // about it.
    struct Recovery
    {
        /// Files were still under their temporary names; they were put back as after a
        /// failure midway.
        bool interrupted = false;
        QString folder;
        UndoResult undone;
        /// Why the journal could not be read, and where it was moved to.
        QString damaged;
        QString setAside;
    };

    explicit BatchRenamer(RenameJournal journal = RenameJournal());

    /// Renames the files of `folder`; `step(i)` follows each entry of `renames`, in order,
    /// once it is done or kept. Throws InOutError when the journal cannot be written, or when
    /// the last operation was cut short and its files still wait under temporary names: then
    /// nothing is renamed.
    Result run(const QString &folder, const QList<Rename> &renames,
               const std::function<void(qsizetype)> &step = {});
    /// Puts back the names of the last operation recorded. Throws InOutError for a journal
    /// that cannot be read.
    UndoResult undo();
    /// Which of `renames` in `folder` would move; the others keep their names (see run()).
    static QList<bool> plan(const QString &folder, const QList<Rename> &renames);
    /// Rolls back the last operation when it was cut short; a journal that cannot be read is
    /// moved aside, never overwritten. Throws InOutError when that cannot be done.
    Recovery recover();

private:
    /// Which of `renames` can move: the new name is a plain name, differs from the old one, is
    /// claimed by no earlier entry and is taken by no file that stays where it is.
    static QList<bool> movable(const FolderRenamer &folder, const QList<Rename> &renames);
    /// Brings the files of `operation` back to their old names, as far as they are still the
    /// files recorded and their old names are free.
    static UndoResult restore(const RenameJournal::Operation &operation);
    /// How many files of `operation` are still under their temporary names.
    static qsizetype waiting(const RenameJournal::Operation &operation);

    RenameJournal m_journal;
};
