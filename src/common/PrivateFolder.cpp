/*
 * Creates a folder for one user, or adopts an existing one only after checking what really stands
 * at the path.
 */
#include "common/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

bool ensure(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat does not follow links, so a link under this name fails S_ISDIR. The 077 mask refuses
    // any group or other bit: 0750 fails, 0700 passes.
    struct stat info = {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString temporary()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/korvanix-%1").arg(::getuid());
    return ensure(folder) ? folder : QString();
}

} // namespace PrivateFolder
