#include "renamer/FolderListing.h"

#include "renamer/FileMask.h"

#include <QDir>

#include <algorithm>

namespace FolderListing {

namespace {

void sortNames(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

} // namespace

QStringList files(const QString &folder, const FileMask &mask)
{
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (mask.matches(name))
            names << name;
    sortNames(names);
    return names;
}

QList<Entry> tree(const QString &folder)
{
    const QString path = QDir(folder).absolutePath();
    QList<Entry> entries{{QStringLiteral("/"), QStringLiteral("/"), 0}};
    QString walked;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + part;
        entries.append({walked, part, int(entries.size())});
    }
    const int depth = int(entries.size());
    QStringList children = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    sortNames(children);
    for (const QString &child : children)
        entries.append({QDir(path).filePath(child), child, depth});
    return entries;
}

} // namespace FolderListing
