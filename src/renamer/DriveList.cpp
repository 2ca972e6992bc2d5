/*
 * Builds the choice of places from the home folder and "/", followed by the mounted volumes that
 * pass a filter, sorted by path, and finds the one a folder belongs to. holding() answers with a
 * position in the list it is given, so the index means something just for that list.
 */
#include "renamer/DriveList.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace DriveList {

namespace {

// Kernel and runtime mounts hold nothing a user renames; removable media under /run/media do.
bool isSystemMount(const QString &path)
{
    for (const char *prefix : {"/proc", "/sys", "/dev", "/run"})
        if (path == QLatin1String(prefix) || path.startsWith(QLatin1String(prefix) + '/'))
            return !path.startsWith(QLatin1String("/run/media/"));
    return false;
}

// The slash added to `root` keeps "/mnt/a" from claiming "/mnt/ab". "/" needs its own test,
// because with the slash added it would become "//".
bool contains(const QString &root, const QString &folder)
{
    return folder == root || root == QLatin1String("/") ||
           folder.startsWith(root + QLatin1Char('/'));
}

} // namespace

QList<Drive> drives()
{
    QList<Drive> found{{QDir::homePath(), QDir::homePath()}, {QStringLiteral("/"), "/"}};
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo &a, const QStorageInfo &b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo &volume : volumes) {
        const QString root = volume.rootPath();
        const QFileInfo info(root);
        if (!volume.isValid() || !volume.isReady() || isSystemMount(root) || !info.isReadable() ||
            !info.isExecutable())
            continue;
        // Home and "/" head the list already, and one path can be mounted over more than once.
        if (std::any_of(found.begin(), found.end(),
                        [&](const Drive &drive) { return drive.path == root; }))
            continue;
        const QString name = volume.displayName();
        found.append({root, name.isEmpty() || name == root
                                ? root
                                : QStringLiteral("%1 [%2]").arg(root, name)});
    }
    return found;
}

qsizetype holding(const QList<Drive> &drives, const QString &folder)
{
    // With "/" and "/mnt/usb" in the list, "/mnt/usb/a" fits both and the longer path wins; of two
    // equal paths the first stays.
    qsizetype best = -1;
    for (qsizetype i = 0; i < drives.size(); ++i)
        if (contains(drives.at(i).path, folder) &&
            (best < 0 || drives.at(i).path.size() > drives.at(best).path.size()))
            best = i;
    return best;
}

} // namespace DriveList
