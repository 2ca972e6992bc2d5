#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// Attachment names come from strangers: only the last path component is used, names that
// would leave the folder or mean nothing ("", ".", "..") are replaced, and names longer than
// the file system takes are shortened, keeping the extension.
namespace AttachmentFile {

/// What Linux file systems take in one name, in bytes.
constexpr int NameMax = 255;

/// A plain file name for the attachment `name`; `fallback` when nothing usable is left.
QString safeName(const QString &name, const QString &fallback);
/// `name` shortened to at most `maxBytes` bytes of UTF-8, keeping its extension.
QString fitted(const QString &name, int maxBytes = NameMax);
/// Writes `data` to `path` whole (temporary file in the same folder, then rename). Throws
/// InOutError.
void save(const QString &path, const QByteArray &data);

// The names of the files of one save into one folder. A name given earlier in the same save
// gets " (2)", " (3)", ... before its extension; a name that had to be shortened also steers
// clear of the files already in the folder. Other files of the folder are replaced.
class FolderNames
{
public:
    explicit FolderNames(QString folder);
    /// The name to save the attachment called `safeName` under.
    QString claim(const QString &safeName);

private:
    QString m_folder;
    int m_limit;
    QSet<QString> m_taken;
};

} // namespace AttachmentFile
