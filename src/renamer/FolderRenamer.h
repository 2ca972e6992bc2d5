#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

// What a file is, whatever its name: renaming keeps it. The birth time tells a new file from
// a deleted one whose inode number it got (0 where the file system does not keep it).
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 born = 0; // nanoseconds since the epoch

    bool operator==(const FileIdentity &) const = default;
};

// Renames files inside one folder, never over an existing name and never out of the folder.
class FolderRenamer
{
public:
    explicit FolderRenamer(const QString &folder);
    ~FolderRenamer();
    FolderRenamer(const FolderRenamer &) = delete;
    FolderRenamer &operator=(const FolderRenamer &) = delete;

    /// Renames `from` to `to` (plain names in the folder); false when refused: `to` exists or
    /// is no plain name, or the file system said no; `errno` tells why. Nothing is lost either
    /// way.
    bool rename(const QString &from, const QString &to) const;
    /// The entry named `name` in the folder (a link is not followed); nullopt when none.
    std::optional<FileIdentity> identity(const QString &name) const;
    /// A name of an entry of the folder itself: not empty, ".", "..", nor holding '/' or NUL.
    static bool isPlainName(const QString &name);
    /// False when the folder could not be opened.
    bool isOpen() const { return m_folder >= 0; }
    /// Puts the folder's renames on the disk.
    void sync() const;

private:
    int m_folder = -1;
};
