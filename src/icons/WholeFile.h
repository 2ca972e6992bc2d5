#pragma once

#include <QByteArray>
#include <QString>

// Saves a file so that it appears whole or not at all: the bytes go to a new file of a name of
// their own in the same folder (created, never opened through a symbolic link), which is then
// renamed over `path`. A file already at `path` stays as it was until the rename replaces it;
// a link there is replaced, not followed.
namespace WholeFile {

/// Throws InOutError with the system's error number when the file cannot be saved.
void write(const QString &path, const QByteArray &bytes);

} // namespace WholeFile
