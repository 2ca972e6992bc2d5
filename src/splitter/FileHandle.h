#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// An open file descriptor that closes itself; every failing call throws InOutError with the
// system's error number ("File not found" when the file is missing).
class FileHandle
{
public:
    /// Opens an existing file for reading.
    static FileHandle openRead(const QString &path);
    /// Creates a file for writing, truncating an existing one.
    static FileHandle create(const QString &path);
    /// Creates a file that does not exist yet; nullopt when a file of that name exists.
    static std::optional<FileHandle> createNew(const QString &path);
    /// The size of `path` as its directory entry gives it; 0 when there is no such file.
    static qint64 sizeOf(const QString &path);

    FileHandle(FileHandle &&other) noexcept;
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle();

    int fd() const { return m_fd; }
    qint64 size() const;
    /// Sets the length of the file (used to end it with a hole).
    void resize(qint64 length);
    void writeAll(const QByteArray &bytes);
    QByteArray readAll();
    /// Waits until the file's data is on the disk, reporting a write the disk refused.
    void sync();
    /// Closes the descriptor, reporting a failure of the last writes.
    void close();

private:
    explicit FileHandle(int fd) : m_fd(fd) {}

    int m_fd = -1;
};

// The error of the last failing system call.
[[noreturn]] void throwLastError();
