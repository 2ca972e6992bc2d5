/*
 * Opens a state file by name, checks through the open descriptor what kind of file it is, and
 * copies at most the stated number of bytes from its head or tail. A missing file is an ordinary
 * empty result, while other failures leave through refuse() or refuseCode() as a KorError with a
 * message for the user.
 */
#include "common/StateFile.h"

#include "common/FileErrors.h"
#include "common/KorError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StateFile {

namespace {

// Closes the descriptor on every way out of read(), including the throws. Copying is deleted
// because two owners would close the same number twice.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw KorError(QStringLiteral("InOutError"),
                   QStringLiteral("No se ha podido leer %1: %2").arg(path, why));
}

[[noreturn]] void refuseCode(const QString &path, int code)
{
    throw KorError(QStringLiteral("InOutError"), FileErrors::readFailed(path, code));
}

QString kindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("es una carpeta");
    if (S_ISLNK(mode))
        return QStringLiteral("es un enlace simbólico");
    return QStringLiteral("no es un archivo normal");
}

} // namespace

std::optional<Contents> read(const QString &path, qint64 limit, Part part)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is a file rather than a folder, so nothing of that
        // name can exist either.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        // The open failed, so there is no status to take the mode from; the link mode is passed by
        // hand to get the matching wording.
        if (errno == ELOOP)
            refuse(path, kindName(S_IFLNK));
        refuseCode(path, errno);
    }
    Descriptor file(fd);
    struct stat status
    {
    };
    // The status comes from the descriptor, not the path, so the file checked is the one read even
    // if the name is replaced meanwhile.
    if (::fstat(fd, &status) != 0)
        refuseCode(path, errno);
    if (!S_ISREG(status.st_mode))
        refuse(path, kindName(status.st_mode));

    Contents contents;
    qint64 start = 0;
    // With 1000 bytes and a limit of 300, the tail starts at 700 and the head at 0; both give 300
    // bytes. A file of exactly the limit is not cut short.
    if (status.st_size > limit) {
        contents.cutShort = true;
        if (part == Part::Tail)
            start = status.st_size - limit;
    }
    contents.bytes.resize(std::min<qint64>(status.st_size, limit));
    qint64 done = 0;
    // The file may shrink or grow while it is read: stop at its end or at the limit.
    while (done < contents.bytes.size()) {
        const ssize_t got =
            ::pread(fd, contents.bytes.data() + done, contents.bytes.size() - done, start + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refuseCode(path, errno);
        if (got == 0)
            break;
        done += got;
    }
    // Drops the unfilled end of the buffer when the file shrank during the read.
    contents.bytes.truncate(done);
    return contents;
}

} // namespace StateFile
