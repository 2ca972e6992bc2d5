#include "splitter/JoinEngine.h"

#include "splitter/Crc32.h"
#include "splitter/FileCheck.h"
#include "splitter/FileHandle.h"
#include "splitter/SplitterMessages.h"

#include "common/KorError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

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
        const QString kind = FileCheck::pieceProblem(path);
        if (!kind.isEmpty())
            return kind;
    }
    return targetClash();
}

QString JoinEngine::targetClash() const
{
    const QString target = QFileInfo(m_target).absoluteFilePath();
    // The same name counts even before the file is there: the join would make it, and
    // deleting the set afterwards would delete the joined file.
    for (const QStringList *files : {&m_pieces, &m_ownFiles}) {
        for (const QString &path : *files) {
            if (QFileInfo(path).absoluteFilePath() == target)
                return SplitterMessages::partOfTheSet(m_target);
        }
    }
    // A target that is not there yet leads to no file; one that is may lead to one of them.
    struct stat existing;
    if (::stat(QFile::encodeName(m_target).constData(), &existing) != 0)
        return QString();
    for (const QStringList *files : {&m_pieces, &m_ownFiles}) {
        for (const QString &path : *files) {
            if (FileCheck::isFile(path, existing.st_dev, existing.st_ino))
                return SplitterMessages::sameFile(m_target, path);
        }
    }
    return QString();
}

QString JoinEngine::besideName(const QString &target, const QString &mark)
{
    const QString folder = QFileInfo(target).absolutePath() + QLatin1Char('/');
    // A long name is shortened, never the mark that tells what the file is.
    QString stem = QFileInfo(target).fileName();
    const qint64 longest = longestName(target);
    while (!stem.isEmpty() && QFile::encodeName(stem + mark).size() > longest)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return folder + stem + mark;
}

QString JoinEngine::keepAside(const QString &temporary) const
{
    for (int n = 1;; ++n) {
        const QString candidate =
            besideName(m_target, n == 1 ? QStringLiteral(".no-coincide")
                                        : QStringLiteral(".no-coincide-%1").arg(n));
        try {
            FileHandle::rename(temporary, candidate, false);
            return candidate;
        } catch (const InOutError &) {
            if (!FileCheck::entryExists(candidate) || n >= 1000)
                throw;
        }
    }
}

QString JoinEngine::partialPath(const QString &target)
{
    // A name no one else would choose: a partial file that is not continued is deleted.
    return besideName(target, QStringLiteral(".korvanix-parcial"));
}

std::optional<JoinEngine::Partial> JoinEngine::partial() const
{
    struct stat info;
    const QString path = partialPath(m_target);
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Only whole pieces count; what the bytes are is checked when the join continues.
    Partial found{0, int(m_pieces.size())};
    qint64 end = 0;
    for (int i = 0; i < m_pieces.size(); ++i) {
        end += FileHandle::sizeOf(m_pieces.at(i)) - (i == 0 ? m_headerLength : 0);
        if (end > info.st_size)
            break;
        found.pieces = i + 1;
    }
    return found;
}

qint64 JoinEngine::verifyPartial(int out, qint64 length, quint32 *sum)
{
    // Trusted only as far as it holds, byte for byte, what the pieces hold now.
    std::vector<char> ours(128 * 1024);
    std::vector<char> theirs(ours.size());
    qint64 offset = 0;
    for (int i = 0; i < m_pieces.size(); ++i) {
        FileHandle piece = FileHandle::openReadHere(m_pieces.at(i));
        const qint64 skip = i == 0 ? std::min<qint64>(m_headerLength, piece.size()) : 0;
        const qint64 size = piece.size() - skip;
        if (offset + size > length)
            break;
        quint32 pieceSum = sum ? *sum : 0;
        for (qint64 done = 0; done < size;) {
            const qint64 step = std::min<qint64>(size - done, qint64(ours.size()));
            if (::pread(piece.fd(), theirs.data(), step, skip + done) != step ||
                ::pread(out, ours.data(), step, offset + done) != step ||
                std::memcmp(ours.data(), theirs.data(), size_t(step)) != 0)
                return offset;
            if (sum)
                pieceSum = Crc32::update(pieceSum, reinterpret_cast<unsigned char *>(ours.data()),
                                         size_t(step));
            done += step;
        }
        if (sum)
            *sum = pieceSum;
        offset += size;
        m_verified = i + 1;
    }
    return offset;
}

bool JoinEngine::run(const std::function<void(int)> &pieceDone)
{
    QString target = FileCheck::targetProblem(m_target);
    if (target.isEmpty())
        target = targetClash();
    if (!target.isEmpty())
        FileCheck::refuse(target);
    m_keptAside.clear();
    m_checksumProblem.clear();
    m_verified = 0;
    // Written under a name of its own: a join that fails or is stopped leaves no half file
    // under the real name, and an older file of that name stays until the new one is whole.
    // The name is always the same, so that a join cut short can be continued.
    const QString temporary = partialPath(m_target);
    std::optional<FileHandle> kept;
    if (m_resume)
        kept = FileHandle::reopenHere(temporary);
    FileHandle file = kept ? std::move(*kept) : FileHandle::createExclusive(temporary, true);
    quint32 got = 0;
    quint32 *sum = m_expected ? &got : nullptr;
    // Until the copy starts, a failure leaves a partial file as it was.
    m_joinedSize = kept ? file.size() : 0;
    try {
        const qint64 start = kept ? verifyPartial(file.fd(), file.size(), sum) : 0;
        file.resize(start);
        bool whole = append(file.fd(), sum, pieceDone, m_verified, start);
        const bool mismatch =
            whole && m_expected && (got != m_expected->crc || m_joinedSize != m_expected->size);
        if (whole) {
            file.sync();
            whole = !m_stop; // a stop asked for while the data went to the disk counts too
        }
        if (!whole) {
            keepWholePieces(file, temporary);
            return false;
        }
        file.close();
        if (mismatch) {
            // Decided before any rename: the file that does not match never takes the name.
            const bool existed = FileCheck::entryExists(m_target);
            m_keptAside = keepAside(temporary);
            m_checksumProblem = SplitterMessages::checksumMismatch(
                {m_keptAside, m_target, existed}, m_crcPath, m_expected->size, m_expected->crc,
                m_joinedSize, got);
            return true;
        }
        FileHandle::rename(temporary, m_target, m_replace);
    } catch (...) {
        keepWholePieces(file, temporary);
        throw;
    }
    return true;
}

void JoinEngine::keepWholePieces(FileHandle &file, const QString &path) noexcept
{
    // What a stop, a full disk or a failed read leaves: the pieces copied whole, on the disk,
    // for the next join to continue from; nothing when no piece was.
    try {
        if (m_joinedSize > 0 && file.fd() >= 0) {
            file.resize(m_joinedSize);
            file.sync();
            file.close();
            return;
        }
    } catch (const KorError &) {
    }
    ::unlink(QFile::encodeName(path).constData());
}

bool JoinEngine::append(int target, quint32 *crc, const std::function<void(int)> &pieceDone,
                        int first, qint64 offset)
{
    m_joinedSize = offset;
    m_joined = first;
    for (int i = 0; i < first && pieceDone; ++i)
        pieceDone(i);
    struct stat existing;
    const bool targetThere = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;
    for (int i = first; i < m_pieces.size(); ++i) {
        FileHandle piece = FileHandle::openReadHere(m_pieces.at(i));
        const struct stat info = piece.status();
        if (targetThere && info.st_dev == existing.st_dev && info.st_ino == existing.st_ino)
            FileCheck::refuse(SplitterMessages::sameFile(m_target, m_pieces.at(i)));
        const qint64 skip = i == 0 ? std::min<qint64>(m_headerLength, info.st_size) : 0;
        const qint64 size = info.st_size - skip;
        m_pieceSize = size;
        m_pieceLeft = size;
        if (!m_copier.copy(piece.fd(), skip, target, offset, size, m_pieceLeft, m_stop, crc))
            return false;
        piece.close();
        offset += size;
        m_joinedSize = offset;
        m_joined = i + 1;
        if (pieceDone)
            pieceDone(i);
    }
    return true;
}
