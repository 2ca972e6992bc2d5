/*
 * Gives bounds-checked reads at any offset, from memory or from an open file. Requests are tested
 * against the size first; file reads shorter than a block then go through cached blocks, while
 * longer ones go straight to pread. A file that ends too soon makes the read return false, whereas
 * a system error is thrown. Copying from a file changes the cache even though the method is const,
 * so one object must not be read from two threads at once.
 */
#include "icons/ByteSource.h"

#include "common/KorError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwError(int code)
{
    if (code == ENOENT)
        throw InOutError::fileNotFound();
    throw InOutError(code);
}

} // namespace

bool ByteSource::contains(quint64 offset, quint64 length) const
{
    // Subtracting keeps a huge length from wrapping round: with size 100 and offset 90, length 10
    // passes and 11 fails.
    return offset <= size() && length <= size() - offset;
}

std::optional<QByteArray> ByteSource::bytes(quint64 offset, quint64 length) const
{
    if (!contains(offset, length) || length > quint64(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    QByteArray data(qsizetype(length), Qt::Uninitialized);
    if (!copy(offset, data.data(), length))
        return std::nullopt;
    return data;
}

bool MemoryBytes::copy(quint64 offset, void *out, quint64 length) const
{
    if (!contains(offset, length))
        return false;
    // memcpy must not get a null pointer, even for zero bytes.
    if (length)
        std::memcpy(out, m_bytes.constData() + offset, length);
    return true;
}

std::unique_ptr<FileBytes> FileBytes::open(const QString &path)
{
    // Non-blocking only so that opening a FIFO returns at once; regular files ignore it.
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(),
                    O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwError(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        // Kept before close, which may overwrite errno.
        const int code = errno;
        ::close(fd);
        throwError(code);
    }
    const quint64 size = S_ISREG(info.st_mode) ? quint64(info.st_size) : 0;
    return std::unique_ptr<FileBytes>(new FileBytes(fd, size));
}

FileBytes::~FileBytes()
{
    ::close(m_fd);
}

bool FileBytes::readFile(quint64 offset, char *out, quint64 length) const
{
    while (length > 0) {
        // pread may return fewer bytes than asked, so the loop goes on from where it ended.
        const ssize_t n = ::pread(m_fd, out, std::min<quint64>(length, 1 << 30), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwError(errno);
        if (n == 0)
            return false; // the file became shorter since it was opened
        out += n;
        offset += quint64(n);
        length -= quint64(n);
    }
    return true;
}

const FileBytes::Block *FileBytes::block(quint64 offset) const
{
    const quint64 start = offset - offset % blockSize;
    // Offset 70000 lies in block 17, which starts at 69632 and goes to slot 1, replacing whatever
    // block was there.
    Block &slot = m_blocks[(offset / blockSize) % blockCount];
    if (slot.bytes.isEmpty() || slot.start != start) {
        slot.bytes.resize(qsizetype(std::min(blockSize, m_size - start)));
        slot.start = start;
        if (!readFile(start, slot.bytes.data(), quint64(slot.bytes.size()))) {
            slot.bytes.clear();
            return nullptr;
        }
    }
    return &slot;
}

bool FileBytes::copy(quint64 offset, void *out, quint64 length) const
{
    if (!contains(offset, length))
        return false;
    char *target = static_cast<char *>(out);
    if (length >= blockSize)
        return readFile(offset, target, length);
    while (length > 0) {
        const Block *cached = block(offset);
        if (!cached)
            return false;
        const quint64 inBlock = offset - cached->start;
        // A read may straddle blocks: 100 bytes at offset 4090 take 6 from the first block and 94
        // from the next.
        const quint64 n = std::min(length, quint64(cached->bytes.size()) - inBlock);
        std::memcpy(target, cached->bytes.constData() + inBlock, n);
        target += n;
        offset += n;
        length -= n;
    }
    return true;
}
