/*
 * Computes one CRC over queued file ranges on a worker thread. add() queues a range, the worker
 * sums the ranges in that order, each continuing from the last, and finish() waits for the queue
 * to drain, then returns the sum or throws the first error. It must be the last call, as the
 * worker then ends.
 */
#include "splitter/BackgroundCrc.h"

#include "common/KorError.h"
#include "splitter/Crc32.h"
#include "splitter/FileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
// Stays in the cache between the read and the sum.
constexpr qint64 blockSize = 256 * 1024;
} // namespace

BackgroundCrc::BackgroundCrc() : m_thread([this] { read(); })
{}

BackgroundCrc::~BackgroundCrc()
{
    m_stop = true;
    {
        // Taking the lock keeps the worker from missing this change between testing its condition
        // and going to sleep.
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_thread.join();
    for (const Range &range : m_ranges)
        ::close(range.fd);
}

void BackgroundCrc::add(int fd, qint64 offset, qint64 length)
{
    // With its own descriptor the worker can go on after the caller closes fd. The duplicate
    // shares the file position, so readRange() uses pread(), which leaves it alone.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        throwLastError();
    {
        const std::lock_guard lock(m_mutex);
        m_ranges.push_back({own, offset, length});
    }
    m_changed.notify_all();
}

quint32 BackgroundCrc::finish()
{
    std::unique_lock lock(m_mutex);
    m_closing = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_ranges.empty() || m_error != 0; });
    if (m_error != 0)
        throw InOutError(m_error);
    return m_crc;
}

void BackgroundCrc::read()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_ranges.empty() || m_closing; });
        if (m_ranges.empty() || m_stop || m_error != 0)
            return;
        const Range range = m_ranges.front();
        lock.unlock();
        const bool whole = readRange(range);
        // Saved at once, because locking and close() may change errno.
        const int error = whole ? 0 : (errno != 0 ? errno : EIO);
        lock.lock();
        // Removed only after its sum is in m_crc, since finish() takes an empty queue as the sign
        // that the result is ready.
        m_ranges.pop_front();
        ::close(range.fd);
        if (!whole && !m_stop)
            m_error = error;
        m_changed.notify_all();
    }
}

bool BackgroundCrc::readRange(const Range &range)
{
    std::vector<unsigned char> block(blockSize);
    qint64 position = range.offset;
    const qint64 end = range.offset + range.length;
    quint32 crc = m_crc;
    while (position < end) {
        if (m_stop)
            return false;
        // With full reads, a 600 KiB range takes blocks of 256, 256 and 88 KiB; a short read
        // simply continues from the new position.
        const ssize_t got =
            ::pread(range.fd, block.data(), std::min(blockSize, end - position), position);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // the file ended early
            return false;
        }
        crc = Crc32::update(crc, block.data(), std::size_t(got));
        position += got;
    }
    m_crc = crc;
    return true;
}
