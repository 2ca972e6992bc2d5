/*
 * Wraps Linux descriptors so that they are closed on every way out, exceptions included, and turns
 * failing calls into InOutError. The static functions open or create a file and hand back an
 * owning object; the members then work on that descriptor and no longer on the path. replaceWhole
 * joins the parts: a temporary file beside the target is written, synced, closed and then renamed
 * over it. The destructor drops errors from closing, so whoever has written data calls sync and
 * close first to hear of them.
 */
#include "splitter/FileHandle.h"

#include "common/KorError.h"
#include "splitter/FileCheck.h"
#include "splitter/SplitterMessages.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

void throwLastError()
{
    // Saved first, since a later library call may overwrite errno.
    const int code = errno;
    if (code == ENOENT)
        throw InOutError::fileNotFound();
    throw InOutError(code);
}

void startWriteback(int fd, qint64 offset, qint64 length)
{
    // This flag starts the writing without waiting and gives no promise that the data is on the
    // disk; sync is still needed for that.
    if (::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE) == 0)
        return;
    // File systems without writeback (tmpfs) or without the call have nothing to start.
    if (errno == EINVAL || errno == ESPIPE || errno == ENOSYS || errno == EOPNOTSUPP)
        return;
    throwLastError();
}

namespace {

// The new descriptor, or -1 with errno set.
int tryOpen(const QString &path, int flags)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// O_EXCL makes the test for an existing entry and the creation one step, so no other process can
// slip a file in between. Even a dangling symlink gives EEXIST.
constexpr int createFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;

} // namespace

FileHandle FileHandle::openRead(const QString &path)
{
    return openReading(path, 0);
}

FileHandle FileHandle::openReadHere(const QString &path)
{
    return openReading(path, O_NOFOLLOW);
}

FileHandle FileHandle::openReading(const QString &path, int extra)
{
    // Non-blocking, so that a FIFO is refused at once instead of waiting for a writer.
    const int fd = tryOpen(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | extra);
    // With O_NOFOLLOW a symlink as last component fails with ELOOP, which would otherwise reach
    // the user as a bare error number.
    if (fd < 0 && errno == ELOOP && (extra & O_NOFOLLOW))
        FileCheck::refuse(SplitterMessages::notRegular(path));
    if (fd < 0)
        throwLastError();
    // Owned before the checks, so each throw below closes the descriptor.
    FileHandle file(fd);
    // The mode comes from the open descriptor, so swapping the entry at the path after the open
    // cannot change what was checked.
    const QString problem = FileCheck::kindProblem(file.status().st_mode, path);
    if (!problem.isEmpty())
        FileCheck::refuse(problem);
    // The non-blocking flag served the open alone; it is cleared for the reads that follow.
    if (::fcntl(fd, F_SETFL, 0) != 0)
        throwLastError();
    return file;
}

FileHandle FileHandle::createExclusive(const QString &path, bool replace)
{
    // Another process may create the name again between the unlink and the next open, so the
    // exclusive creation is tried until it succeeds or fails for another reason. ENOENT from
    // unlink means the entry has already gone.
    for (;;) {
        const int fd = tryOpen(path, createFlags);
        if (fd >= 0)
            return FileHandle(fd);
        if (errno != EEXIST || !replace)
            throwLastError();
        // The entry goes, whatever it leads to: a symlink is removed, never written through.
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            throwLastError();
    }
}

std::optional<FileHandle> FileHandle::reopenHere(const QString &path)
{
    const int fd = tryOpen(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    FileHandle file(fd);
    // Continued only when it is plainly ours: another link to it would be written too, and the
    // joined file takes its mode from it.
    const struct stat status = file.status();
    // A file with mode 0644 passes, one with 0666 does not, as others may write to it. On refusal
    // the destructor closes the descriptor and the file stays untouched.
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_ISUID | S_ISGID | S_ISVTX | S_IWOTH)) != 0 ||
        ::fcntl(fd, F_SETFL, 0) != 0)
        return std::nullopt;
    return file;
}

std::optional<FileHandle> FileHandle::createNew(const QString &path)
{
    const int fd = tryOpen(path, createFlags);
    if (fd < 0 && errno == EEXIST)
        return std::nullopt;
    if (fd < 0)
        throwLastError();
    return FileHandle(fd);
}

void FileHandle::replaceWhole(const QString &path, const QByteArray &bytes)
{
    auto [file, temporary] = createBeside(path);
    try {
        // The order matters: the data is synced and closed before the rename, so write errors show
        // while the old file still stands, and the new name does not appear ahead of its data.
        file.writeAll(bytes);
        file.sync();
        file.close();
        rename(temporary, path, true);
    } catch (...) {
        ::unlink(QFile::encodeName(temporary).constData());
        throw;
    }
}

std::pair<FileHandle, QString> FileHandle::createBeside(const QString &path)
{
    // The same folder keeps the later rename within one file system, where it can be atomic.
    // Without a slash lastIndexOf gives -1, the folder is empty and the file goes to the current
    // directory.
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (;;) {
        const QString temporary =
            folder + QStringLiteral("korvanix-%1.tmp")
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // A taken name gives nullopt and another random one is drawn; other errors are thrown and
        // so end the loop.
        if (std::optional<FileHandle> file = createNew(temporary))
            return {std::move(*file), temporary};
    }
}

void FileHandle::rename(const QString &from, const QString &to, bool replace)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace) {
        if (::rename(source.constData(), target.constData()) != 0)
            throwLastError();
        return;
    }
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return;
    // EEXIST, the target being taken, is thrown here; just the two errors of a missing feature go
    // on to the hard link, which also fails when the target exists.
    if (errno != EINVAL && errno != ENOSYS)
        throwLastError();
    // A file system without the flag: a hard link is just as exclusive.
    if (::link(source.constData(), target.constData()) != 0)
        throwLastError();
    ::unlink(source.constData());
}

qint64 FileHandle::sizeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return info.st_size;
}

FileHandle::FileHandle(FileHandle &&other) noexcept : m_fd(other.m_fd)
{
    // -1 marks an object that owns nothing; without it both destructors would close the same
    // number, which might by then belong to another file.
    other.m_fd = -1;
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
    // Moving an object onto itself would otherwise close its descriptor and lose it.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

struct stat FileHandle::status() const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        throwLastError();
    return info;
}

qint64 FileHandle::size() const
{
    return status().st_size;
}

void FileHandle::resize(qint64 length)
{
    if (::ftruncate(m_fd, length) != 0)
        throwLastError();
}

void FileHandle::writeAll(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the next round goes on from `done`.
        const ssize_t n = ::write(m_fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwLastError();
        done += n;
    }
}

QByteArray FileHandle::readAll()
{
    QByteArray bytes;
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwLastError();
        if (n == 0)
            return bytes;
        bytes.append(block, n);
    }
}

QByteArray FileHandle::readAtMost(qint64 limit, bool &more)
{
    QByteArray bytes;
    char block[4096];
    more = false;
    for (;;) {
        // One byte beyond the limit tells whether there is more.
        const qint64 wanted = std::min<qint64>(sizeof block, limit + 1 - bytes.size());
        const ssize_t n = ::read(m_fd, block, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwLastError();
        if (n == 0)
            return bytes;
        // With a limit of 10 the first read asks for 11 bytes. If 11 come, 10 are kept and `more`
        // is set; a file of exactly 10 gives 10, then a read of one byte returns 0 and `more`
        // stays false.
        if (bytes.size() + n > limit) {
            bytes.append(block, limit - bytes.size());
            more = true;
            return bytes;
        }
        bytes.append(block, n);
    }
}

qint64 longestName(const QString &path)
{
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    const long longest =
        ::pathconf(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                   _PC_NAME_MAX);
    // pathconf gives -1 both on an error and when there is no fixed limit; 255 stands in for
    // either.
    return longest > 0 ? longest : 255;
}

void FileHandle::sync()
{
    int result;
    do {
        result = ::fdatasync(m_fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        throwLastError();
}

void FileHandle::close()
{
    const int fd = m_fd;
    // Cleared before closing, so that the destructor does not close the number again when this
    // throws, and a second call does nothing.
    m_fd = -1;
    // The descriptor is gone even when close reports an error, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throwLastError();
}
