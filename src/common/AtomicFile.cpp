#include "common/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// A new file in `folder` under a short name, so it fits wherever the final name fits.
int createBeside(const QByteArray &folder, QByteArray &name)
{
    for (;;) {
        name =
            folder + "/.kvx-" +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
            ".tmp";
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR))
            return fd;
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The new file keeps the permissions of a plain file of ours it replaces, never a set-id or
// sticky bit; in every other case (a link, another user's file, nothing) it keeps what it was
// created with, 0666 less the umask. So nobody can plant a mode on what we save.
bool keepMode(int fd, const QByteArray &target)
{
    struct stat old = {};
    if (::lstat(target.constData(), &old) != 0)
        return errno == ENOENT;
    if (!S_ISREG(old.st_mode) || old.st_uid != ::geteuid())
        return true;
    return ::fchmod(fd, old.st_mode & 0777) == 0;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // the rename is already visible; this only hastens its way to the disk
    ::close(fd);
}

} // namespace

bool replace(const QString &path, const QByteArray &bytes, Durability durability)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    QByteArray temporary;
    const int fd = createBeside(folder, temporary);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, bytes) && keepMode(fd, target);
    written = written && (durability == Durability::Buffered || ::fdatasync(fd) == 0);
    int failure = written ? 0 : errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        errno = failure;
        return false;
    }
    if (durability == Durability::Synced)
        syncFolder(folder);
    return true;
}

} // namespace AtomicFile
