#pragma once

#include <QString>

// Renames files inside one folder, never over an existing name and never out of the folder.
class FolderRenamer
{
public:
    explicit FolderRenamer(const QString &folder);
    ~FolderRenamer();
    FolderRenamer(const FolderRenamer &) = delete;
    FolderRenamer &operator=(const FolderRenamer &) = delete;

    /// Renames `from` to `to` (plain names in the folder); false when refused: `to` exists or
    /// is no plain name, or the file system said no. Nothing is lost either way.
    bool rename(const QString &from, const QString &to) const;

private:
    int m_folder = -1;
};
