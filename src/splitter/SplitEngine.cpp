#include "splitter/SplitEngine.h"

#include "splitter/FileHandle.h"
#include "splitter/IndexFile.h"
#include "splitter/PieceNaming.h"
#include "splitter/PieceSize.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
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

bool SplitEngine::run(const std::function<void(int)> &pieceDone)
{
    m_sizes.clear();
    m_written = 0;
    const qint64 total = FileHandle::sizeOf(m_source);
    m_left = total;
    FileHandle source = FileHandle::openRead(m_source);
    // An index left from an earlier split must not vouch for a set this split leaves unfinished.
    if (::unlink(QFile::encodeName(indexPath()).constData()) != 0 && errno != ENOENT)
        throwLastError();
    qint64 offset = 0;
    int number = 1;
    // At least one piece, so that an empty source gives one empty piece.
    do {
        const QString path = piecePath(number);
        FileHandle piece = FileHandle::create(path);
        const qint64 length = std::min(m_stride, total - offset);
        if (!m_copier.copy(source.fd(), offset, piece.fd(), 0, length, m_left, m_stop)) {
            piece.close();
            QFile::remove(path);
            return false;
        }
        piece.close();
        m_sizes.append(FileHandle::sizeOf(path));
        offset += length;
        m_written = number;
        if (pieceDone)
            pieceDone(number);
        ++number;
    } while (offset < total);
    source.close();
    IndexFile::write(indexPath(), m_sizes);
    return true;
}
