#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FileMask;

// What the renamer's lists show of a folder. Hidden entries (names starting with a dot) are
// left out, as file managers do.
namespace FolderListing {

/// The names of the files of `folder` that match `mask` in natural order, as file managers
/// show them: Spanish alphabetical order (accents and case after the letters, ñ after n),
/// numbers by value (img2 before img10).
QStringList files(const QString &folder, const FileMask &mask);

struct Entry
{
    QString path;
    QString name;
    int depth = 0;
};
/// The folder tree around `folder`: every folder from the root down to it, then its
/// subfolders one level deeper, in natural order.
QList<Entry> tree(const QString &folder);

} // namespace FolderListing
