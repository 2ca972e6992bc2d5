/*
 * Works as a filter: the whole input is read into memory, scanned in place and only then written,
 * so input that cannot be read leaves standard output empty. The read and write helpers repeat
 * interrupted calls and throw InOutError for other failures, which the command turns into a
 * message and status 1. The count and the errors go to stderr, which keeps them out of the text.
 */
#include "citations/CitationsCommandLine.h"

#include "citations/CitationMessages.h"
#include "citations/CitationScan.h"
#include "common/KorError.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int failure = 1;
constexpr int usageError = 2;

void say(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

QByteArray readAll(int descriptor)
{
    QByteArray bytes;
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(descriptor, block, sizeof block);
        if (got == 0)
            return bytes;
        // A signal came before any byte was read, so repeating the call loses nothing.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw InOutError(errno);
        bytes.append(block, got);
    }
}

QByteArray readFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT)
        throw InOutError::fileNotFound();
    if (descriptor < 0)
        throw InOutError(errno);
    try {
        // Reading may throw, so the descriptor is closed on both ways out.
        QByteArray bytes = readAll(descriptor);
        ::close(descriptor);
        return bytes;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

void writeAll(int descriptor, const QByteArray &bytes)
{
    // One write may take only part of the bytes, as on a pipe: if 60 of 100 go, the next call
    // offers 40 from offset 60.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t put =
            ::write(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw InOutError(errno);
        done += put;
    }
}

} // namespace

int runCitationsCommand(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String("citations") ||
        arguments.size() > 2)
        return usageError;
    const QString file = arguments.value(1, QStringLiteral("-"));
    // A lone "-" passes this test; a file whose name begins with "--" can still be given as
    // "./--name".
    if (file.startsWith(QLatin1String("--")))
        return usageError;
    try {
        // The scan works on the bytes: for UTF-8 that is the same as on the characters, and
        // bytes that are not UTF-8 pass through untouched unless a removed parenthesis holds them.
        QByteArray text = file == QLatin1String("-") ? readAll(STDIN_FILENO) : readFile(file);
        const qsizetype removed = CitationScan::removeCitations(text);
        writeAll(STDOUT_FILENO, text);
        // Reached only once the whole text is written, so a failed write reports no count.
        say(CitationMessages::countCaption() + QString::number(removed));
        return 0;
    } catch (const KorError &error) {
        say(QStringLiteral("Error: (%1) %2").arg(error.className(), error.message()));
    }
    return failure;
}
