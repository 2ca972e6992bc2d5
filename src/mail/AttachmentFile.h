#pragma once

#include <QByteArray>
#include <QString>

// Attachment names come from strangers: only the last path component is used, and names that
// would leave the folder or mean nothing ("", ".", "..") are replaced.
namespace AttachmentFile {
/// A plain file name for the attachment `name`; `fallback` when nothing usable is left.
QString safeName(const QString &name, const QString &fallback);
/// Writes `data` to `path` whole (temporary file in the same folder, then rename). Throws
/// InOutError.
void save(const QString &path, const QByteArray &data);
} // namespace AttachmentFile
