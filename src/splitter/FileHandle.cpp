#include "splitter/FileHandle.h"

#include "common/KorError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void throwLastError()
{
    const int code = errno;
    if (code == ENOENT)
        throw InOutError::fileNotFound();
    throw InOutError(code);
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

int openPath(const QString &path, int flags)
{
    const int fd = tryOpen(path, flags);
    if (fd < 0)
        throwLastError();
    return fd;
}

} // namespace

FileHandle FileHandle::openRead(const QString &path)
{
    return FileHandle(openPath(path, O_RDONLY));
}

FileHandle FileHandle::create(const QString &path)
{
    return FileHandle(openPath(path, O_WRONLY | O_CREAT | O_TRUNC));
}

std::optional<FileHandle> FileHandle::createNew(const QString &path)
{
    const int fd = tryOpen(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0 && errno == EEXIST)
        return std::nullopt;
    if (fd < 0)
        throwLastError();
    return FileHandle(fd);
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
    other.m_fd = -1;
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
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

qint64 FileHandle::size() const
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        throwLastError();
    return info.st_size;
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
    m_fd = -1;
    // The descriptor is gone even when close reports an error, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throwLastError();
}
