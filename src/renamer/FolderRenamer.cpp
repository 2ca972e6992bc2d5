/*
 * Keeps the folder open as a descriptor and names files relative to it, so the work stays in that
 * same folder even if its path is renamed or replaced meanwhile. rename() tries the kernel's
 * no-replace rename first and falls back to a link followed by an unlink.
 */
#include "renamer/FolderRenamer.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FolderRenamer::isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

FolderRenamer::FolderRenamer(const QString &folder)
    : m_folder(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{}

FolderRenamer::~FolderRenamer()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

bool FolderRenamer::rename(const QString &from, const QString &to) const
{
    // No system call has run at this point, so `errno` is set by hand for the caller.
    if (m_folder < 0 || !isPlainName(from) || !isPlainName(to)) {
        errno = m_folder < 0 ? EBADF : EINVAL;
        return false;
    }
    const QByteArray oldName = QFile::encodeName(from);
    const QByteArray newName = QFile::encodeName(to);
    // A plain rename() would silently replace a file that has the new name already.
    if (::renameat2(m_folder, oldName.constData(), m_folder, newName.constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    // Other errors, such as EEXIST for a taken name, are final; these two can mean that the flag
    // is not supported.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace rename: a hard link is refused for an existing name.
    if (::linkat(m_folder, oldName.constData(), m_folder, newName.constData(), 0) != 0)
        return false;
    // Between the two calls the file has both names. If the old one cannot be removed, the new one
    // is taken away again.
    if (::unlinkat(m_folder, oldName.constData(), 0) == 0)
        return true;
    // Saved because the clean-up call may overwrite `errno`.
    const int error = errno;
    ::unlinkat(m_folder, newName.constData(), 0);
    errno = error;
    return false;
}

std::optional<FileIdentity> FolderRenamer::identity(const QString &name) const
{
    struct statx info;
    if (m_folder < 0 || !isPlainName(name) ||
        ::statx(m_folder, QFile::encodeName(name).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    // The mask tells whether the birth time was really filled in; 2 s and 5 ns give 2000000005.
    const qint64 born = (info.stx_mask & STATX_BTIME)
                            ? qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec
                            : 0;
    // The major number takes the upper 32 bits, so no two device pairs share a value.
    return FileIdentity{(quint64(info.stx_dev_major) << 32) | info.stx_dev_minor,
                        quint64(info.stx_ino), born};
}

void FolderRenamer::sync() const
{
    if (m_folder < 0)
        return;
    // O_PATH descriptors cannot be synced.
    const int fd = ::openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
