#pragma once

#include <QString>

#include <sys/types.h>

// What stands at a path, told in the words the user reads. Every check is made again on the
// open descriptor where it matters; these give the clear message before anything starts.
namespace FileCheck {

/// Empty when `path` names a regular file (through symlinks); else "No existe el archivo: …",
/// "… es una carpeta" or "… no es un archivo normal".
QString sourceProblem(const QString &path);
/// The same for a piece, which is read where it stands: a symbolic link is no regular file.
QString pieceProblem(const QString &path);
/// The same for the mode of a file already open; empty for a regular file.
QString kindProblem(mode_t mode, const QString &path);
/// Empty when a file may be created at `path` or replace the entry there (nothing, a regular
/// file or a symlink, which is replaced, never written through).
QString targetProblem(const QString &path);
/// Empty when `path` is a folder; else "No existe la carpeta: …" or "… no es una carpeta".
QString folderProblem(const QString &path);
/// True when there is an entry of that name, a dangling symlink included.
bool entryExists(const QString &path);
/// True when `path` leads (through symlinks) to the file of device `device` and inode `inode`.
bool isFile(const QString &path, dev_t device, ino_t inode);

/// Ends the current operation with `message` as an input/output error.
[[noreturn]] void refuse(const QString &message);

} // namespace FileCheck
