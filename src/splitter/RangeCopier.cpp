#include "splitter/RangeCopier.h"

#include "common/KorError.h"
#include "splitter/Crc32.h"
#include "splitter/FileHandle.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Large enough for disk speed, small enough for the stop flag and the progress to stay live.
constexpr qint64 chunkSize = 8 * 1024 * 1024;
// Stays in the processor's cache between the read, the sum and the write.
constexpr qint64 bufferSize = 128 * 1024;

quint32 zerosSum(quint32 crc, qint64 length)
{
    static const std::vector<unsigned char> zeros(bufferSize);
    for (; length > 0; length -= bufferSize)
        crc = Crc32::update(crc, zeros.data(), std::size_t(std::min(length, bufferSize)));
    return crc;
}
} // namespace

bool RangeCopier::copy(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length,
                       std::atomic<qint64> &left, const std::atomic<bool> &stop, quint32 *sum)
{
    struct stat info;
    if (::fstat(in, &info) != 0)
        throwLastError();
    if (info.st_dev != m_device || info.st_ino != m_inode) {
        m_dataStart = m_dataEnd = -1;
        m_device = info.st_dev;
        m_inode = info.st_ino;
    }
    // A file with blocks for its whole size is taken to have no hole and never probed: on some
    // file systems (tmpfs) every question walks the file's pages. A hole hidden by blocks
    // reserved beyond the end is then copied as zeros, which reads back the same.
    m_probeHoles = m_seekData && info.st_blocks * 512 < info.st_size;
    const qint64 end = inOffset + length;
    qint64 position = inOffset;
    bool endsInHole = false;
    while (position < end) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        const Segment data = dataAt(in, position, end);
        if (data.start > position) {
            if (sum)
                *sum = zerosSum(*sum, data.start - position);
            left -= data.start - position;
            position = data.start;
            endsInHole = true;
            continue;
        }
        const qint64 target = outOffset + (position - inOffset);
        const qint64 step = std::min(data.end - position, chunkSize);
        const qint64 done = sum ? copyThroughBuffer(in, position, out, target, step, sum)
                                : copyChunk(in, position, out, target, step);
        startWriteback(out, target, done);
        left -= done;
        position += done;
        endsInHole = false;
    }
    if (endsInHole && ::ftruncate(out, outOffset + length) != 0)
        throwLastError();
    return true;
}

RangeCopier::Segment RangeCopier::dataAt(int in, qint64 from, qint64 end)
{
    if (m_probeHoles && (from < m_dataStart || from >= m_dataEnd))
        learnSegment(in, from, end);
    if (!m_probeHoles)
        return {from, end};
    return {std::min(std::max(m_dataStart, from), end), std::min(m_dataEnd, end)};
}

void RangeCopier::learnSegment(int in, qint64 from, qint64 end)
{
    const off_t data = ::lseek(in, from, SEEK_DATA);
    if (data < 0 && errno == ENXIO) {
        // Only a hole up to the end of the file, unless the file has shrunk since it was sized.
        struct stat info;
        if (::fstat(in, &info) != 0)
            throwLastError();
        if (info.st_size < end)
            throw InOutError(EIO);
        m_dataStart = end;
        m_dataEnd = end;
        return;
    }
    if (data < 0 && (errno == EINVAL || errno == EOPNOTSUPP)) {
        m_seekData = m_probeHoles = false;
        return;
    }
    if (data < 0)
        throwLastError();
    const off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0)
        throwLastError();
    m_dataStart = data;
    // A file that shrank leaves its hole at the old end: the copy below then finds it short.
    m_dataEnd = hole > data ? hole : end;
}

qint64 RangeCopier::copyChunk(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length)
{
    while (m_kernelCopy) {
        loff_t from = inOffset;
        loff_t to = outOffset;
        const ssize_t n = ::copy_file_range(in, &from, out, &to, length, 0);
        if (n > 0)
            return n;
        if (n == 0)
            throw InOutError(EIO);
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL ||
            errno == ETXTBSY)
            m_kernelCopy = false;
        else
            throwLastError();
    }
    return copyThroughBuffer(in, inOffset, out, outOffset, length, nullptr);
}

qint64 RangeCopier::copyThroughBuffer(int in, qint64 inOffset, int out, qint64 outOffset,
                                      qint64 length, quint32 *sum)
{
    // On a page boundary, as the kernel copies fastest.
    constexpr qint64 page = 4096;
    if (m_buffer.empty())
        m_buffer.resize(bufferSize + page);
    char *const block =
        m_buffer.data() + (page - reinterpret_cast<quintptr>(m_buffer.data()) % page) % page;
    qint64 done = 0;
    while (done < length) {
        const qint64 wanted = std::min<qint64>(length - done, bufferSize);
        ssize_t got;
        do {
            got = ::pread(in, block, wanted, inOffset + done);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            throwLastError();
        if (got == 0)
            throw InOutError(EIO);
        if (sum)
            *sum = Crc32::update(*sum, reinterpret_cast<const unsigned char *>(block),
                                 std::size_t(got));
        ssize_t written = 0;
        while (written < got) {
            const ssize_t n =
                ::pwrite(out, block + written, got - written, outOffset + done + written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throwLastError();
            written += n;
        }
        done += got;
    }
    return done;
}
