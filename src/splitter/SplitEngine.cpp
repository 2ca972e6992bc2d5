#include "splitter/SplitEngine.h"

#include "common/KorError.h"
#include "splitter/CrcFile.h"
#include "splitter/FileCheck.h"
#include "splitter/FileHandle.h"
#include "splitter/IndexFile.h"
#include "splitter/PieceNaming.h"
#include "splitter/PieceSize.h"
#include "splitter/SplitterMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

SplitEngine::SplitEngine(QString source, QString base, qint64 pieceBytes)
    : m_source(std::move(source)), m_base(std::move(base)), m_stride(PieceSize::stride(pieceBytes))
{
    Q_ASSERT(pieceBytes > 0);
}

QString SplitEngine::piecePath(int number) const
{
    return PieceNaming::pieceName(m_base, number);
}

QString SplitEngine::indexPath() const
{
    return PieceNaming::indexName(m_base);
}

QString SplitEngine::crcPath() const
{
    return CrcFile::pathFor(m_base);
}

QStringList SplitEngine::namesFor(qint64 total) const
{
    // At least one piece, so that an empty source gives one empty piece.
    const qint64 pieces = std::max<qint64>(1, (total + m_stride - 1) / m_stride);
    // The count is rounded up: 5000 bytes at a stride of 2048 give three pieces, of 2048, 2048 and
    // 904 bytes.
    QStringList names;
    for (qint64 n = 1; n <= pieces; ++n)
        names.append(piecePath(n));
    names.append(crcPath());
    names.append(indexPath());
    return names;
}

QString SplitEngine::problem() const
{
    struct stat source;
    if (::stat(QFile::encodeName(m_source).constData(), &source) != 0)
        return SplitterMessages::noSuchFile(m_source);
    const QString kind = FileCheck::kindProblem(source.st_mode, m_source);
    if (!kind.isEmpty())
        return kind;
    const QStringList names = namesFor(source.st_size);
    for (const QString &name : present(names)) {
        if (FileCheck::isFile(name, source.st_dev, source.st_ino))
            return SplitterMessages::sameFile(name, m_source);
    }
    return nameProblem(names);
}

QStringList SplitEngine::present(const QStringList &names) const
{
    // One listing of the folder instead of a question per name: a split may have thousands.
    const QFileInfo base(m_base);
    const QStringList listed =
        QDir(base.absolutePath())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    const QSet<QString> there(listed.begin(), listed.end());
    QStringList found;
    for (const QString &name : names) {
        if (there.contains(QFileInfo(name).fileName()))
            found.append(name);
    }
    return found;
}

QString SplitEngine::nameProblem(const QStringList &names) const
{
    // Checked before the first piece: a name that does not fit would otherwise fail only
    // after the pieces before it are written.
    const qint64 longest = longestName(m_base);
    for (const QString &name : names) {
        if (QFile::encodeName(QFileInfo(name).fileName()).size() > longest)
            return SplitterMessages::nameTooLong(name, longest);
    }
    return QString();
}

QStringList SplitEngine::existingEntries() const
{
    QStringList existing;
    for (const QString &name : present(namesFor(FileHandle::sizeOf(m_source)))) {
        if (FileCheck::entryExists(name))
            existing.append(name);
    }
    return existing;
}

bool SplitEngine::run(const std::function<void(int)> &pieceDone)
{
    m_sizes.clear();
    m_written = 0;
    FileHandle source = FileHandle::openRead(m_source);
    const struct stat info = source.status();
    const qint64 total = info.st_size;
    m_left = total;
    // Pieces are only ever created new, so the source cannot be written even then; but
    // replacing a name of the source itself would still be a surprise.
    const QStringList names = namesFor(total);
    for (const QString &name : present(names)) {
        if (FileCheck::isFile(name, info.st_dev, info.st_ino))
            FileCheck::refuse(SplitterMessages::sameFile(name, m_source));
    }
    if (const QString tooLong = nameProblem(names); !tooLong.isEmpty())
        FileCheck::refuse(tooLong);
    // An index or checksum left from an earlier split must not vouch for a set this split
    // leaves unfinished.
    for (const QString &path : {indexPath(), crcPath()}) {
        if (!FileCheck::entryExists(path))
            continue;
        if (!m_replace)
            throw InOutError(EEXIST);
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            throwLastError();
    }
    quint32 sum = 0;
    qint64 offset = 0;
    int number = 1;
    do {
        const QString path = piecePath(number);
        FileHandle piece = FileHandle::createExclusive(path, m_replace);
        const qint64 length = std::min(m_stride, total - offset);
        if (!m_copier.copy(source.fd(), offset, piece.fd(), 0, length, m_left, m_stop, &sum)) {
            piece.close();
            QFile::remove(path);
            return false;
        }
        m_sizes.append(piece.size());
        piece.close();
        offset += length;
        m_written = number;
        if (pieceDone)
            pieceDone(number);
        ++number;
    } while (offset < total);
    source.close();
    CrcFile{QFileInfo(m_base).fileName(), total, sum}.write(crcPath());
    IndexFile::write(indexPath(), m_sizes);
    return true;
}
