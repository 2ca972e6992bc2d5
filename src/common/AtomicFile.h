#pragma once

#include <QByteArray>
#include <QString>

// Whole-file replacement that survives crashes and full disks: the bytes go to a new file of a
// short name of its own beside the target (created, never opened through a symbolic link), and
// only then take the target's name. A file already there stays as it was until the rename
// replaces it; a link there is replaced, not followed.
namespace AtomicFile {

enum class Durability {
    Synced,  // on the disk before the rename: survives a power loss too
    Buffered // left to the page cache: for many files of which each can be made again
};

/// Replaces (or creates) `path` with `bytes`; false, with the old file untouched and `errno`
/// telling why, on any error.
bool replace(const QString &path, const QByteArray &bytes,
             Durability durability = Durability::Synced);

} // namespace AtomicFile
