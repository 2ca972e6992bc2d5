#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Read-only bytes of one file, read at any offset. A read that does not lie wholly inside the
// file fails before anything is allocated, so no size taken from the file can ask for more
// memory than the file holds.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    virtual quint64 size() const = 0;
    /// Copies the `length` bytes at `offset` to `out`; false when they are not all in the file.
    /// Throws InOutError when the system refuses the read.
    virtual bool copy(quint64 offset, void *out, quint64 length) const = 0;

    /// The `length` bytes at `offset`, or nothing when they are not all in the file.
    std::optional<QByteArray> bytes(quint64 offset, quint64 length) const;
    bool contains(quint64 offset, quint64 length) const;
};

// A byte array in memory (it must outlive the source).
class MemoryBytes : public ByteSource
{
public:
    explicit MemoryBytes(const QByteArray &bytes) : m_bytes(bytes) {}

    quint64 size() const override { return quint64(m_bytes.size()); }
    bool copy(quint64 offset, void *out, quint64 length) const override;

private:
    const QByteArray &m_bytes;
};

// A file read with pread through a small cache of 4 KB blocks: walking a resource directory
// makes many small reads close together, between reads of image data elsewhere.
class FileBytes : public ByteSource
{
public:
    /// Opens `path` for reading; anything but a regular file reads as empty (a FIFO or a device
    /// never blocks or streams forever). Throws InOutError when the file cannot be opened.
    static std::unique_ptr<FileBytes> open(const QString &path);
    ~FileBytes() override;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    quint64 size() const override { return m_size; }
    bool copy(quint64 offset, void *out, quint64 length) const override;

private:
    FileBytes(int fd, quint64 size) : m_fd(fd), m_size(size) {}
    /// Reads exactly `length` bytes at `offset` from the file; false when it ends sooner.
    bool readFile(quint64 offset, char *out, quint64 length) const;

    static constexpr quint64 blockSize = 4096;
    static constexpr int blockCount = 16;
    struct Block
    {
        QByteArray bytes; // empty while unused
        quint64 start = 0;
    };
    /// The cached block holding `offset` (read when missing); nullptr when the file ends sooner.
    const Block *block(quint64 offset) const;

    int m_fd;
    quint64 m_size;
    mutable Block m_blocks[blockCount]; // block n in slot n % blockCount
};
