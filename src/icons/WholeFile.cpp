/*
 * Writes the bytes to a temporary file beside the target and renames it into place. The order is
 * fixed: createBeside, writeAll, close, rename; a failure after creation skips the rename or
 * follows it, and ends in unlink and throwError.
 */
#include "icons/WholeFile.h"

#include "common/KorError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void throwError(int code)
{
    if (code == ENOENT)
        throw InOutError::fileNotFound();
    throw InOutError(code);
}

// A new file in the folder of `path`, under a short name of its own (returned in `name`) that
// fits wherever the final name fits.
int createBeside(const QString &path, QByteArray &name)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    for (;;) {
        name =
            folder + "/.kvx-" +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
            ".tmp";
        // O_EXCL refuses a name already taken with EEXIST, and the loop then draws another.
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR)
            throwError(errno);
    }
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // write may accept less than asked: with 10 bytes left and 4 taken, the next round sends
        // the other 6.
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

namespace WholeFile {

void write(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = createBeside(path, temporary);
    int code = 0;
    if (!writeAll(fd, bytes))
        code = errno;
    // Closes after a failed write too, but keeps the first error.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        code = errno;
    if (code == 0)
        return;
    ::unlink(temporary.constData());
    // Uses the saved code, since unlink may change errno.
    throwError(code);
}

} // namespace WholeFile
