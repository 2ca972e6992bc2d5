#include "splitter/RangeCopier.h"

#include "common/KorError.h"
#include "splitter/Crc32.h"
#include "splitter/FileHandle.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Large enough for disk speed, small enough for the stop flag and the progress to stay live.
constexpr qint64 chunkSize = 8 * 1024 * 1024;
// Stays in the processor's cache between the read, the sum and the write.
constexpr qint64 bufferSize = 128 * 1024;

// The blocks of a summed copy: one is read and summed while the two before it are written. Larger
// blocks cost more wake-ups' worth of overlap at the start and end of a small piece.
constexpr qint64 pipeBlock = 256 * 1024;
constexpr int pipeSlots = 3;
// How long a side of the summed copy watches for the other before it sleeps.
constexpr qint64 spinUs = 500;

quint32 zerosSum(quint32 crc, qint64 length)
{
    static const std::vector<unsigned char> zeros(bufferSize);
    for (; length > 0; length -= bufferSize)
        crc = Crc32::update(crc, zeros.data(), std::size_t(std::min(length, bufferSize)));
    return crc;
}
} // namespace

// A thread that writes the blocks handed to it in order, each from its own buffer. The buffer of
// block k is handed out for filling again only once block k's write has returned, so what is
// written is exactly what was summed.
class BlockWriter
{
public:
    static constexpr int maxSlots = 8;

    BlockWriter(qint64 blockBytes, int slotCount)
        : m_block(blockBytes), m_slots(std::clamp(slotCount, 2, maxSlots)),
          m_memory(std::size_t(m_block * m_slots + page)), m_thread([this] { run(); })
    {
        char *const aligned =
            m_memory.data() + (page - reinterpret_cast<quintptr>(m_memory.data()) % page) % page;
        for (int i = 0; i < m_slots; ++i)
            m_jobs[i].data = aligned + i * m_block;
    }
    ~BlockWriter()
    {
        m_quit.store(true);
        m_handed.fetch_add(1);
        m_handed.notify_one();
        m_thread.join();
    }
    qint64 blockBytes() const { return m_block; }

    /// The buffer of the next block, free once the write that last used it has returned.
    char *nextBuffer()
    {
        const quint64 next = m_handedCount;
        awaitChange(m_done, [&](quint64 done) { return next - done < quint64(m_slots); });
        return m_jobs[next % m_slots].data;
    }
    /// Hands the buffer nextBuffer() gave, holding `length` bytes, to be written at `offset`.
    void hand(int fd, qint64 offset, qint64 length)
    {
        Job &job = m_jobs[m_handedCount % m_slots];
        job.fd = fd;
        job.offset = offset;
        job.length = length;
        ++m_handedCount;
        m_handed.store(m_handedCount);
        m_handed.notify_one();
    }
    /// Waits until every block handed has been written; throws the first error met since.
    void finish()
    {
        awaitChange(m_done, [&](quint64 done) { return done == m_handedCount; });
        if (const int error = m_error.exchange(0))
            throw InOutError(error);
    }

private:
    static constexpr qint64 page = 4096;
    struct Job
    {
        char *data = nullptr;
        int fd = -1;
        qint64 offset = 0;
        qint64 length = 0;
    };

    // Waits until `ready` holds for the counter's value: first by watching it for a short while,
    // as the other side is usually a block's copy away and a sleeping thread is slow to wake,
    // then asleep.
    template <typename Ready>
    static void awaitChange(const std::atomic<quint64> &counter, Ready ready)
    {
        quint64 value = counter.load();
        if (ready(value))
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinUs);
        for (int i = 0;; ++i) {
            value = counter.load();
            if (ready(value))
                return;
            if ((i & 63) == 63 && std::chrono::steady_clock::now() > until)
                break;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        for (; !ready(value); value = counter.load())
            counter.wait(value);
    }

    void run()
    {
        quint64 next = 0;
        for (;;) {
            awaitChange(m_handed, [&](quint64 handed) { return handed != next; });
            if (m_quit.load())
                return;
            const Job &job = m_jobs[next % m_slots];
            if (m_error.load(std::memory_order_relaxed) == 0)
                write(job);
            ++next;
            m_done.store(next);
            m_done.notify_one();
        }
    }
    void write(const Job &job)
    {
        qint64 written = 0;
        while (written < job.length) {
            const ssize_t n = ::pwrite(job.fd, job.data + written,
                                       std::size_t(job.length - written), job.offset + written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_error.store(errno);
                return;
            }
            written += n;
        }
    }

    const qint64 m_block;
    const int m_slots;
    std::vector<char> m_memory;
    std::array<Job, maxSlots> m_jobs;
    quint64 m_handedCount = 0; // only the copying thread touches it
    std::atomic<quint64> m_handed{0};
    std::atomic<quint64> m_done{0};
    std::atomic<int> m_error{0};
    std::atomic<bool> m_quit{false};
    std::thread m_thread; // last, so that it starts after the rest is made
};

RangeCopier::RangeCopier(bool writeBehind) : m_writeBehind(writeBehind)
{}
RangeCopier::~RangeCopier() = default;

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
    if (sum && m_writeBehind)
        return copyPipelined(in, inOffset, out, outOffset, length, sum);
    // Through one buffer. On a page boundary, as the kernel copies fastest.
    constexpr qint64 page = 4096;
    if (m_buffer.empty())
        m_buffer.resize(bufferSize + page);
    char *const block =
        m_buffer.data() + (page - reinterpret_cast<quintptr>(m_buffer.data()) % page) % page;
    qint64 done = 0;
    while (done < length) {
        const qint64 wanted = std::min<qint64>(length - done, bufferSize);
        const qint64 got = readBlock(in, block, wanted, inOffset + done);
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

qint64 RangeCopier::readBlock(int in, char *block, qint64 wanted, qint64 offset)
{
    ssize_t got;
    do {
        got = ::pread(in, block, std::size_t(wanted), offset);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throwLastError();
    if (got == 0)
        throw InOutError(EIO);
    return got;
}

qint64 RangeCopier::copyPipelined(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length,
                                  quint32 *sum)
{
    if (!m_writer)
        m_writer = std::make_unique<BlockWriter>(pipeBlock, pipeSlots);
    BlockWriter &writer = *m_writer;
    qint64 done = 0;
    try {
        while (done < length) {
            char *const block = writer.nextBuffer();
            const qint64 wanted = std::min<qint64>(length - done, writer.blockBytes());
            const qint64 got = readBlock(in, block, wanted, inOffset + done);
            *sum = Crc32::update(*sum, reinterpret_cast<const unsigned char *>(block),
                                 std::size_t(got));
            writer.hand(out, outOffset + done, got);
            done += got;
        }
    } catch (...) {
        // No write may still use a buffer or the descriptor once this returns.
        try {
            writer.finish();
        } catch (const InOutError &) {
        }
        throw;
    }
    writer.finish();
    return done;
}
