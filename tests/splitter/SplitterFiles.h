#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Real files for the splitter tests.
namespace SplitterFiles {

/// The CRC-32 of `bytes`, bit by bit: slow, and nothing like the code under test.
inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// A ".crc" file that gives `name` to the file of `bytes`, with their true size and CRC-32.
inline QByteArray crcFile(const QByteArray &name, const QByteArray &bytes)
{
    return "filename=" + name + "\r\nsize=" + QByteArray::number(bytes.size()) +
           "\r\ncrc32=" + QByteArray::number(crc32(bytes), 16).rightJustified(8, '0').toUpper() +
           "\r\n";
}

/// Writes `size` pseudo-random bytes (fixed by `seed`) to `path`.
inline bool make(const QString &path, qint64 size, unsigned seed = 1)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937 random(seed);
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        for (char &c : block)
            c = static_cast<char>(random());
        const qint64 n = std::min<qint64>(block.size(), size - done);
        if (file.write(block.constData(), n) != n)
            return false;
        done += n;
    }
    return file.flush();
}

/// True when both files hold the same bytes.
inline bool same(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 block = 4 << 20;
    while (!fa.atEnd()) {
        if (fa.read(block) != fb.read(block))
            return false;
    }
    return true;
}

/// The bytes of `path`.
inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes `bytes` to `path`.
inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// True when `path` is a regular file itself, not a symlink to one.
inline bool isPlainFile(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

/// What the header of a first piece ".0" says, which may differ from the pieces' truth.
struct Header
{
    QByteArray name;
    qint64 size = -1;                                  // -1: the real size
    qint64 pieceSize = -1;                             // -1: the real piece size
    QByteArray checksum = QByteArray("\x07\0\0\0", 4); // none computed
};

/// The header as the format is documented: five '?', four bytes of checksum, five '?', the
/// name, five '?', the size in decimal, five '?', the size of the pieces between the first and
/// the last in decimal, five '?'.
inline QByteArray headerBytes(const Header &header, qint64 size, qint64 pieceSize)
{
    const QByteArray marker(5, '?');
    return marker + header.checksum + marker + header.name + marker +
           QByteArray::number(header.size < 0 ? size : header.size) + marker +
           QByteArray::number(header.pieceSize < 0 ? pieceSize : header.pieceSize) + marker;
}

/// Cuts `bytes` into "base.0", "base.1", … of `pieceSize` bytes of data each, the header in
/// front of the first; returns the pieces' paths.
inline QStringList makeHeadedSet(const QString &base, const QByteArray &bytes, qint64 pieceSize,
                                 const Header &header)
{
    QStringList paths;
    qint64 at = 0;
    for (int n = 0; n == 0 || at < bytes.size(); ++n) {
        QByteArray piece = bytes.mid(at, pieceSize);
        if (n == 0)
            piece.prepend(headerBytes(header, bytes.size(), pieceSize));
        paths.append(base + QLatin1Char('.') + QString::number(n));
        if (!write(paths.last(), piece))
            return {};
        at += pieceSize;
    }
    return paths;
}

// A FIFO that cannot hang a test: while it lives, anyone waiting to open it for reading is let
// through at once and reads an end of file.
class Fifo
{
public:
    explicit Fifo(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_releaser = std::thread([this] {
            while (!m_done) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~Fifo()
    {
        m_done = true;
        m_releaser.join();
    }
    bool made() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_done{false};
    std::thread m_releaser;
};

} // namespace SplitterFiles
