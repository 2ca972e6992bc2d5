/*
 * Joins pieces into a temporary file and renames it to the target at the end. run() drives
 * append(), which copies piece by piece and queues each for the background checksum; then come the
 * checksum comparison, the sync, the close and the rename. Atomic members carry progress and the
 * stop request between threads. Nothing here clears the stop request, so a stopped engine stays
 * stopped.
 */
#include "splitter/JoinEngine.h"

#include "splitter/BackgroundCrc.h"
#include "splitter/FileCheck.h"
#include "splitter/FileHandle.h"
#include "splitter/SplitterMessages.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

JoinEngine::JoinEngine(QStringList pieces, QString target)
    : m_pieces(std::move(pieces)), m_target(std::move(target))
{}

void JoinEngine::setExpected(const CrcFile &expected, const QString &crcPath)
{
    m_expected = expected;
    m_crcPath = crcPath;
}

QString JoinEngine::problem() const
{
    const QString target = FileCheck::targetProblem(m_target);
    if (!target.isEmpty())
        return target;
    for (const QString &path : m_pieces) {
        const QString kind = FileCheck::sourceProblem(path);
        if (!kind.isEmpty())
            return kind;
        struct stat piece;
        // Compares by device and inode, so a target that is a link to a piece is found too.
        if (::stat(QFile::encodeName(path).constData(), &piece) == 0 &&
            FileCheck::isFile(m_target, piece.st_dev, piece.st_ino))
            return SplitterMessages::sameFile(m_target, path);
    }
    return QString();
}

bool JoinEngine::run(const std::function<void(int)> &pieceDone)
{
    // Asked again because the target may have changed since problem() was called.
    const QString target = FileCheck::targetProblem(m_target);
    if (!target.isEmpty())
        FileCheck::refuse(target);
    // Written under a name of its own: a join that fails or is stopped leaves no half file
    // under the real name, and an older file of that name stays until the new one is whole.
    m_checksumProblem.clear();
    auto [file, temporary] = FileHandle::createBeside(m_target);
    try {
        std::optional<BackgroundCrc> crc;
        if (m_expected)
            crc.emplace();
        bool whole = append(file.fd(), crc ? &*crc : nullptr, pieceDone);
        if (whole && crc) {
            const quint32 sum = crc->finish();
            // A mismatch does not fail the join: the file still gets its name and run() returns
            // true, so callers must look at checksumProblem().
            if (sum != m_expected->crc || m_joinedSize != m_expected->size)
                m_checksumProblem = SplitterMessages::checksumMismatch(
                    m_target, m_crcPath, m_expected->size, m_expected->crc, m_joinedSize, sum);
        }
        if (whole) {
            file.sync();
            whole = !m_stop; // a stop asked for while the data went to the disk counts too
        }
        file.close();
        if (!whole) {
            QFile::remove(temporary);
            return false;
        }
        // Comes after sync and close, so that a late write error keeps the older target in place.
        FileHandle::rename(temporary, m_target, m_replace);
    } catch (...) {
        ::unlink(QFile::encodeName(temporary).constData());
        throw;
    }
    return true;
}

bool JoinEngine::append(int target, BackgroundCrc *crc, const std::function<void(int)> &pieceDone)
{
    qint64 offset = 0;
    m_joinedSize = 0;
    for (int i = 0; i < m_pieces.size(); ++i) {
        FileHandle piece = FileHandle::openRead(m_pieces.at(i));
        const struct stat info = piece.status();
        // Repeats the check of problem() on the opened piece, which may not be the file that stood
        // there earlier.
        if (FileCheck::isFile(m_target, info.st_dev, info.st_ino))
            FileCheck::refuse(SplitterMessages::sameFile(m_target, m_pieces.at(i)));
        const qint64 size = info.st_size;
        m_pieceSize = size;
        m_pieceLeft = size;
        // Queued before the copy so both run side by side; add() keeps the file open for itself,
        // so closing the piece below is fine.
        if (crc)
            crc->add(piece.fd(), 0, size);
        if (!m_copier.copy(piece.fd(), 0, target, offset, size, m_pieceLeft, m_stop))
            return false;
        piece.close();
        // Pieces of 10, 10 and 4 bytes land at offsets 0, 10 and 20 and give a joined size of 24.
        offset += size;
        m_joinedSize = offset;
        // Set before the callback, which therefore already sees piece i counted.
        m_joined = i + 1;
        if (pieceDone)
            pieceDone(i);
    }
    return true;
}
