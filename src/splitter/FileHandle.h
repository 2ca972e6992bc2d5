#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

// An open file descriptor that closes itself; every failing call throws InOutError with the
// system's error number ("File not found" when the file is missing). Files are only ever
// created new: an existing entry is never opened for writing, and symlinks are not followed.
class FileHandle
{
public:
    /// Opens an existing regular file for reading; anything else (a folder, a FIFO, a device)
    /// is refused with its own message without waiting on it.
    static FileHandle openRead(const QString &path);
    /// The same, refusing a symbolic link as no regular file: a piece is read where it stands,
    /// never through a link out of its set's folder.
    static FileHandle openReadHere(const QString &path);
    /// Creates a file that does not exist yet. An entry of that name (a symlink too) is removed
    /// first when `replace` is set, else the creation fails with "I/O error 17".
    static FileHandle createExclusive(const QString &path, bool replace);
    /// Opens an existing regular file of the suite's own for reading and writing, without
    /// following a symbolic link; nullopt when there is none or it is anything else.
    static std::optional<FileHandle> reopenHere(const QString &path);
    /// Creates a file that does not exist yet; nullopt when an entry of that name exists.
    static std::optional<FileHandle> createNew(const QString &path);
    /// Creates a new file with a short name of its own in the folder of `path` (21 bytes, so
    /// that it fits wherever `path` itself does; a crash leaves it where the user sees it); returns
    /// it with its path.
    static std::pair<FileHandle, QString> createBeside(const QString &path);
    /// Replaces (or creates) `path` with `bytes`, written whole and synced under a name of its
    /// own first, so that a write that fails half-way never leaves half a file under `path`.
    static void replaceWhole(const QString &path, const QByteArray &bytes);
    /// Gives the file at `from` the name `to`; an entry already at `to` is replaced only when
    /// `replace` is set, else the rename fails with "I/O error 17".
    static void rename(const QString &from, const QString &to, bool replace);
    /// The size of `path` as its directory entry gives it; 0 when there is no such file.
    static qint64 sizeOf(const QString &path);

    FileHandle(FileHandle &&other) noexcept;
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle();

    int fd() const { return m_fd; }
    qint64 size() const;
    /// The file's device, inode, mode and size, from one call.
    struct stat status() const;
    /// Sets the length of the file (used to end it with a hole).
    void resize(qint64 length);
    void writeAll(const QByteArray &bytes);
    QByteArray readAll();
    /// The file's bytes from where it stands, at most `limit` of them; `more` tells whether
    /// the file holds further bytes, which are not read.
    QByteArray readAtMost(qint64 limit, bool &more);
    /// Waits until the file's data is on the disk, reporting a write the disk refused.
    void sync();
    /// Closes the descriptor, reporting a failure of the last writes.
    void close();

private:
    explicit FileHandle(int fd) : m_fd(fd) {}
    static FileHandle openReading(const QString &path, int extraFlags);

    int m_fd = -1;
};

// The error of the last failing system call.
[[noreturn]] void throwLastError();

/// The longest file name the folder of `path` takes, in bytes.
qint64 longestName(const QString &path);

/// Starts writing the range of `fd` to the disk without waiting for it, so that the data of
/// a long copy reaches the disk while the copy goes on. Throws when the disk reports an error.
void startWriteback(int fd, qint64 offset, qint64 length);
