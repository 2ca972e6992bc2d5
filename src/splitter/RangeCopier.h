#pragma once

#include <QtGlobal>

#include <atomic>
#include <vector>

// Copies a byte range between two open files with constant memory: in the kernel with
// copy_file_range where it is offered, else through one large buffer. Holes of a sparse
// source stay holes in the copy, so the bytes read back are the same.
class RangeCopier
{
public:
    /// Copies `length` bytes from `in` at `inOffset` to `out` at `outOffset`, taking every byte
    /// done off `left`. Returns false when `stop` was raised first. Throws InOutError; a source
    /// that ends early counts as an input/output error.
    bool copy(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length,
              std::atomic<qint64> &left, const std::atomic<bool> &stop);

private:
    qint64 copyChunk(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length);
    qint64 copyThroughBuffer(int in, qint64 inOffset, int out, qint64 outOffset, qint64 length);
    qint64 nextData(int in, qint64 from, qint64 end);
    qint64 nextHole(int in, qint64 from, qint64 end);

    bool m_kernelCopy = true;
    bool m_seekData = true;
    std::vector<char> m_buffer;
};
