/*
 * Renames a batch of files within one folder in two passes, first to hidden temporary names and
 * then to the new ones, so that swaps and chains do not collide. run settles which entries can
 * move, writes the journal and only then touches a file; when a rename fails, it calls restore to
 * bring the files back. undo and recover start from the journal and use restore too. Files are
 * recognised by identity rather than by name, so a stranger under an expected name is not moved in
 * their place. The journal is removed only after a restore that leaves no file behind.
 */
#include "renamer/BatchRenamer.h"

#include "common/FileErrors.h"
#include "common/KorError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

bool fitsAsName(const QString &name)
{
    // The limit counts encoded bytes, not characters: in UTF-8, 130 times "ñ" is 260 bytes and too
    // long where NAME_MAX is 255.
    return FolderRenamer::isPlainName(name) && QFile::encodeName(name).size() <= NAME_MAX;
}

QString temporaryName(const QString &token, qsizetype index)
{
    // The index is the entry's position in the batch, which keeps names with the same token apart,
    // as in .korren-1a2b-0 and .korren-1a2b-1.
    return QStringLiteral(".korren-%1-%2").arg(token).arg(index);
}

QString shown(const QString &name, const QString &old)
{
    return QStringLiteral("%1 (antes %2)").arg(name, old);
}

QString shown(const QString &name, const QString &old, const QString &why)
{
    return shown(name, old) + QStringLiteral(": ") + why;
}

// Where the files of a folder are now, by what they are: asked only when one has gone missing.
class FolderIndex
{
public:
    explicit FolderIndex(const QString &folder) : m_folder(folder) {}

    QString nameOf(const FolderRenamer &renamer, const FileIdentity &file)
    {
        if (!m_read) {
            // The folder is listed once, at the first question; renames made after that do not
            // show in the index.
            m_read = true;
            const QStringList names = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
            for (const QString &name : names) {
                if (const std::optional<FileIdentity> found = renamer.identity(name))
                    m_names.insert(found->inode, {*found, name});
            }
        }
        // The inode only narrows the search, and the whole identity decides. Hard links share an
        // inode, hence several names under one key.
        for (auto it = m_names.constFind(file.inode);
             it != m_names.cend() && it.key() == file.inode; ++it) {
            if (it->first == file)
                return it->second;
        }
        return QString();
    }

private:
    QString m_folder;
    bool m_read = false;
    QMultiHash<quint64, std::pair<FileIdentity, QString>> m_names;
};

const QString nameTaken = QStringLiteral("su nombre anterior lo tiene otro archivo");

} // namespace

BatchRenamer::BatchRenamer(RenameJournal journal) : m_journal(std::move(journal))
{}

// Finds the entries that can move together. The first pass collects the names about to become
// free, the second gives each new name to one claimant, and the last loop withdraws claims on
// names that stay occupied after all. A swap of a and b passes, as both names are being left. With
// a to b and b to c, where c exists and stays, b must stay and so a must too.
QList<bool> BatchRenamer::movable(const FolderRenamer &folder, const QList<Rename> &renames)
{
    QList<bool> moves(renames.size(), false);
    QHash<QString, qsizetype> leaving; // old name -> entry
    QHash<QString, qsizetype> claims;  // new name -> entry
    for (qsizetype i = 0; i < renames.size(); ++i) {
        const Rename &rename = renames.at(i);
        // Of two entries with the same source, only the first that passes these tests counts.
        if (rename.from == rename.to || !fitsAsName(rename.to) || leaving.contains(rename.from) ||
            !folder.identity(rename.from))
            continue;
        moves[i] = true;
        leaving.insert(rename.from, i);
    }
    QList<qsizetype> staying;
    for (qsizetype i = 0; i < renames.size(); ++i) {
        if (!moves.at(i))
            continue;
        const QString &to = renames.at(i).to;
        // The first claimant of a new name gets it. An existing file blocks the name unless it is
        // leaving itself.
        if (claims.contains(to) || (!leaving.contains(to) && folder.identity(to))) {
            moves[i] = false;
            staying.append(i);
        } else {
            claims.insert(to, i);
        }
    }
    // A file that stays keeps its name taken: whoever wanted that name stays too.
    while (!staying.isEmpty()) {
        const QString &name = renames.at(staying.takeLast()).from;
        leaving.remove(name);
        // The default is -1 because 0 is a valid entry.
        const qsizetype claimer = claims.value(name, -1);
        if (claimer >= 0 && moves.at(claimer)) {
            moves[claimer] = false;
            claims.remove(name);
            // Ends for certain: an entry is queued only when its flag turns from true to false,
            // which happens at most once.
            staying.append(claimer);
        }
    }
    return moves;
}

QList<bool> BatchRenamer::plan(const QString &folder, const QList<Rename> &renames)
{
    // Touches no file. run decides again for itself, since the folder may have changed in between.
    return movable(FolderRenamer(folder), renames);
}

BatchRenamer::Result BatchRenamer::run(const QString &folder, const QList<Rename> &renames,
                                       const std::function<void(qsizetype)> &step)
{
    const FolderRenamer renamer(folder);
    if (!renamer.isOpen())
        throw InOutError(errno);
    QList<bool> moves = movable(renamer, renames);
    // Runs parallel to renames; entries that do not move keep an empty identity as a placeholder.
    QList<FileIdentity> files(renames.size());
    for (qsizetype i = 0; i < renames.size(); ++i) {
        // A file gone since it was listed frees its name; nothing else changes.
        const std::optional<FileIdentity> file =
            moves.at(i) ? renamer.identity(renames.at(i).from) : std::nullopt;
        moves[i] = file.has_value();
        files[i] = file.value_or(FileIdentity{});
    }
    RenameJournal::Operation operation{folder, {}};
    // Draws new tokens until every temporary name is unused. A clash ends the inner loop, and the
    // next round clears the entries gathered so far.
    for (bool free = false; !free;) {
        const QString token = QString::number(QRandomGenerator::global()->generate(), 16);
        free = true;
        operation.entries.clear();
        for (qsizetype i = 0; i < renames.size() && free; ++i) {
            if (!moves.at(i))
                continue;
            const QString temporary = temporaryName(token, i);
            free = !renamer.identity(temporary);
            operation.entries.append(
                {renames.at(i).from, temporary, renames.at(i).to, files.at(i)});
        }
    }
    Result result;
    // With nothing to move the journal is left alone, so the previous renaming can still be
    // undone.
    if (!operation.entries.isEmpty()) {
        // The journal of an operation cut short is the only record of the hidden names.
        if (const std::optional<RenameJournal::Operation> last = m_journal.read()) {
            // A journal whose files have all left their temporary names may be overwritten; one
            // that still has hidden files blocks the new batch.
            if (const qsizetype hidden = waiting(*last))
                throw KorError(QStringLiteral("InOutError"),
                               QStringLiteral("El último renombrado en %1 no terminó: %2 "
                                              "ficheros siguen con un nombre temporal. «Deshacer "
                                              "último renombrado» intentará devolverles su "
                                              "nombre; no se ha renombrado ningún fichero")
                                   .arg(last->folder)
                                   .arg(hidden));
        }
        if (!RenameJournal::fits(operation))
            throw KorError(QStringLiteral("InOutError"),
                           QStringLiteral("Son demasiados ficheros para un solo renombrado (%1): "
                                          "no se ha renombrado ningún fichero")
                               .arg(operation.entries.size()));
        // Must succeed before the first rename, or an interruption would leave hidden files with
        // no record of their old names.
        if (!m_journal.write(operation))
            throw KorError(QStringLiteral("InOutError"),
                           QStringLiteral("No se puede guardar el registro para deshacer %1 (%2): "
                                          "no se ha renombrado ningún fichero")
                               .arg(m_journal.path(), FileErrors::cause(errno)));
    }
    const auto failAt = [&](const QString &from, const QString &to) {
        result.failedFrom = from;
        result.failedTo = to;
        // Saved before restore runs, because its own file operations can overwrite errno.
        result.error = errno;
        const UndoResult back = restore(operation);
        // Both kinds of file that did not get back are reported together, and either kind keeps
        // the journal for a later undo.
        result.stranded = back.stranded + back.leftAlone;
        result.renamed = 0;
        result.kept = int(renames.size());
        if (result.stranded.isEmpty())
            m_journal.remove();
        return result;
    };
    // Once this pass is over, all the old names in the batch are free. For a swap, a and b both
    // wait under temporary names before either takes the other's.
    for (const RenameJournal::Entry &entry : std::as_const(operation.entries)) {
        if (!renamer.rename(entry.from, entry.temporary))
            return failAt(entry.from, entry.to);
    }
    qsizetype next = 0;
    for (qsizetype i = 0; i < renames.size(); ++i) {
        if (moves.at(i)) {
            // The journal holds only the moving entries, in batch order, so it needs its own
            // counter: with moves true, false, true, batch entries 0 and 2 use journal entries 0
            // and 1.
            const RenameJournal::Entry &entry = operation.entries.at(next++);
            if (!renamer.rename(entry.temporary, entry.to))
                return failAt(entry.from, entry.to);
            ++result.renamed;
        } else {
            ++result.kept;
        }
        // Called for kept entries too, so progress covers the whole batch; the first pass is not
        // reported.
        if (step)
            step(i);
    }
    renamer.sync();
    // The journal stays after success, as undo needs it.
    return result;
}

BatchRenamer::UndoResult BatchRenamer::undo()
{
    const std::optional<RenameJournal::Operation> operation = m_journal.read();
    if (!operation)
        return {true, {}, 0, {}, {}};
    UndoResult result = restore(*operation);
    // While some file is not back the journal remains, so undo can be tried again.
    if (result.leftAlone.isEmpty() && result.stranded.isEmpty())
        m_journal.remove();
    return result;
}

qsizetype BatchRenamer::waiting(const RenameJournal::Operation &operation)
{
    const FolderRenamer renamer(operation.folder);
    return std::count_if(operation.entries.cbegin(), operation.entries.cend(),
                         [&renamer](const RenameJournal::Entry &entry) {
                             // A missing file yields an empty optional, which never equals an
                             // identity. A finished renaming therefore counts 0.
                             return renamer.identity(entry.temporary) == entry.file;
                         });
}

BatchRenamer::Recovery BatchRenamer::recover()
{
    Recovery recovery;
    std::optional<RenameJournal::Operation> operation;
    try {
        operation = m_journal.read();
    } catch (const KorError &error) {
        // run reads the journal as well and does not catch this error, so a damaged journal left
        // in place would stop later batches.
        recovery.damaged = error.message();
        recovery.setAside = m_journal.setAside();
        return recovery;
    }
    // No file under a temporary name means the renaming was not cut short; its journal is kept for
    // undo.
    if (!operation || waiting(*operation) == 0)
        return recovery;
    recovery.interrupted = true;
    recovery.folder = operation->folder;
    recovery.undone = restore(*operation);
    if (recovery.undone.leftAlone.isEmpty() && recovery.undone.stranded.isEmpty())
        m_journal.remove();
    return recovery;
}

// Brings files back in two passes through the same temporary names, since undoing a swap collides
// just as making it does. Files already under their old name are only counted. Throws when the
// folder cannot be opened.
BatchRenamer::UndoResult BatchRenamer::restore(const RenameJournal::Operation &operation)
{
    UndoResult result{false, operation.folder, 0, {}, {}};
    const FolderRenamer renamer(operation.folder);
    if (!renamer.isOpen())
        throw InOutError(errno);
    // Each file is wherever the operation had brought it: under its old name, its temporary
    // name or its new one. Anything else there is another file.
    QList<Rename> back;
    QList<const RenameJournal::Entry *> entries;
    FolderIndex index(operation.folder);
    for (const RenameJournal::Entry &entry : operation.entries) {
        if (renamer.identity(entry.from) == entry.file) {
            ++result.restored;
            continue;
        }
        QString at;
        if (renamer.identity(entry.temporary) == entry.file)
            at = entry.temporary;
        else if (renamer.identity(entry.to) == entry.file)
            at = entry.to;
        if (at.isEmpty()) {
            // The file is under none of its three names, so the whole folder is searched, just to
            // tell the user what became of it.
            const QString now = index.nameOf(renamer, entry.file);
            const QString why = !now.isEmpty() ? QStringLiteral("ahora se llama %1").arg(now)
                                : renamer.identity(entry.to) ? QStringLiteral("es otro archivo")
                                                             : QStringLiteral("ya no existe");
            result.leftAlone.append(shown(entry.to, entry.from, why));
            continue;
        }
        back.append({at, entry.from});
        // Stays parallel to back, and points into the operation passed in.
        entries.append(&entry);
    }
    const QList<bool> moves = movable(renamer, back);
    QList<qsizetype> waiting;
    for (qsizetype i = 0; i < back.size(); ++i) {
        const RenameJournal::Entry &entry = *entries.at(i);
        // A file still under its temporary name skips the first rename and only waits for the
        // second pass.
        if (!moves.at(i) || (back.at(i).from != entry.temporary &&
                             !renamer.rename(back.at(i).from, entry.temporary)))
            result.leftAlone.append(shown(back.at(i).from, entry.from, nameTaken));
        else
            waiting.append(i);
    }
    for (const qsizetype i : std::as_const(waiting)) {
        const RenameJournal::Entry &entry = *entries.at(i);
        // Every file in this pass is under its temporary name, so old names held by other files of
        // the batch are free by now.
        if (renamer.rename(entry.temporary, entry.from)) {
            ++result.restored;
            continue;
        }
        // Its old name was taken meanwhile: back to where it was, else it waits where it is.
        if (back.at(i).from != entry.temporary && renamer.rename(entry.temporary, back.at(i).from))
            result.leftAlone.append(shown(back.at(i).from, entry.from, nameTaken));
        else
            result.stranded.append(shown(entry.temporary, entry.from));
    }
    // Reached also when some files could not be returned, so those that were are synced as well.
    renamer.sync();
    return result;
}
