#include "splitter/JoinEngine.h"

#include "splitter/FileHandle.h"

#include <QFile>

JoinEngine::JoinEngine(QStringList pieces, QString target)
    : m_pieces(std::move(pieces)), m_target(std::move(target))
{}

bool JoinEngine::run(const std::function<void(int)> &pieceDone)
{
    FileHandle target = FileHandle::create(m_target);
    qint64 offset = 0;
    for (int i = 0; i < m_pieces.size(); ++i) {
        FileHandle piece = FileHandle::openRead(m_pieces.at(i));
        const qint64 size = FileHandle::sizeOf(m_pieces.at(i));
        m_pieceSize = size;
        m_pieceLeft = size;
        if (!m_copier.copy(piece.fd(), 0, target.fd(), offset, size, m_pieceLeft, m_stop)) {
            target.close();
            QFile::remove(m_target);
            return false;
        }
        piece.close();
        offset += size;
        m_joined = i + 1;
        if (pieceDone)
            pieceDone(i);
    }
    target.close();
    return true;
}
