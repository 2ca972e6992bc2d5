#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <sys/types.h>
#include <vector>

class BlockWriter;

// Copies a byte range between two open files with constant memory: in the kernel with
// copy_file_range where it is offered and nothing is summed, else through buffers (a summed copy
// writes from a second thread, see copy()). Holes of a sparse source stay holes in the copy; a
// source with a block for every byte is copied without looking for holes. The bytes read back
// are the same either way. The writeback of every step is started at once, so the data reaches
// the disk while the copy goes on.
class RangeCopier
{
public:
    /// With `writeBehind`, a summed copy writes each block from a second thread while the next
    /// one is read and summed (faster on memory file systems; a join on a disk is slower so).
    explicit RangeCopier(bool writeBehind = false);
    ~RangeCopier();
    RangeCopier(const RangeCopier &) = delete;
    RangeCopier &operator=(const RangeCopier &) = delete;

    /// Copies `length` bytes from `in` at `inOffset` to `out` at `outOffset`, taking every byte
    /// done off `left`. Returns false when `stop` was raised first. Throws InOutError; a source
    /// that ends early counts as an input/output error. With `sum`, the CRC-32 of the bytes
    /// written (holes as zeros) is continued in it: each block is read into memory, summed and
    /// written from there, so the sum is of what the copy wrote even when the source changes
    /// meanwhile. Written behind, a buffer is filled again only after its write has returned.
    bool copy(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length,
              std::atomic<qint64> &left, const std::atomic<bool> &stop, quint32 *sum = nullptr);

private:
    qint64 copyChunk(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length);
    qint64 copyThroughBuffer(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length,
                             quint32 *sum);
    qint64 copyPipelined(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length,
                         quint32 *sum);
    static qint64 readBlock(int in, char *block, qint64 wanted, qint64 offset);
    struct Segment
    {
        qint64 start; // at or after the position asked for
        qint64 end;
    };
    /// The first data segment at or after `from`, cut at `end`. The file system is asked only
    /// when `from` lies outside the segment found last: on some file systems each question
    /// walks the file to its end.
    Segment dataAt(int in, qint64 from, qint64 end);
    void learnSegment(int in, qint64 from, qint64 end);

    bool m_writeBehind = false;
    bool m_kernelCopy = true;
    bool m_seekData = true;   // the file system answers where holes are
    bool m_probeHoles = true; // the file being copied may hold a hole
    // The data segment [m_dataStart, m_dataEnd) of the file m_device/m_inode found last.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_dataStart = -1;
    qint64 m_dataEnd = -1;
    std::vector<char> m_buffer;
    // Writes the summed blocks on a thread of its own while the next block is read and summed.
    std::unique_ptr<BlockWriter> m_writer;
};
