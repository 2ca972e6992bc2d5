/*
 * Lets a join treat an indexed set and a set cut by another program alike. chosen() settles the
 * kind once, and list(), crcPath() and outputName() then branch on it to PieceSet or ForeignSet.
 * The index lines come from readIndex() and are passed to list() and checkSizes(); the checksum
 * from readChecksum() feeds outputName(). removeIndex() comes last, because it deletes what the
 * others read.
 */
#include "splitter/JoinSet.h"

#include "common/KorError.h"
#include "splitter/ForeignSet.h"
#include "splitter/IndexFile.h"
#include "splitter/SplitterMessages.h"

#include <QFile>
#include <QFileInfo>

JoinSet JoinSet::chosen(const QString &path)
{
    JoinSet set;
    set.m_path = path;
    if (ForeignSet::isFirstPiece(path)) {
        if (QFileInfo::exists(ForeignSet::indexBeside(path)))
            set.m_path = ForeignSet::indexBeside(path);
        else
            set.m_hasIndex = false;
    }
    return set;
}

QStringList JoinSet::readIndex() const
{
    return m_hasIndex ? IndexFile::read(m_path) : QStringList();
}

PieceSet::Listing JoinSet::list(const QStringList &indexLines) const
{
    if (m_hasIndex)
        return PieceSet::list(m_path, indexLines);
    // Without an index there is no expected count, so only an empty listing reports a missing
    // piece, named as number .001.
    PieceSet::Listing listing{ForeignSet::pieces(m_path), QString()};
    if (listing.pieces.isEmpty())
        listing.missingPiece = ForeignSet::setName(m_path) + QStringLiteral(".001");
    return listing;
}

QString JoinSet::crcPath() const
{
    return m_hasIndex ? CrcFile::pathFor(PieceSet::piecesFolder(m_path) + PieceSet::setName(m_path))
                      : ForeignSet::crcPath(m_path);
}

bool JoinSet::readChecksum(std::optional<CrcFile> &crc, const Tell &tell) const
{
    try {
        // The caller's value is assigned only if the read succeeds, so damage leaves it unchanged.
        crc = CrcFile::read(crcPath());
        return true;
    } catch (const ConvertError &error) {
        tell(error.message());
        return false;
    }
}

QStringList JoinSet::checkSizes(const QStringList &pieces, const QStringList &indexLines,
                                const Tell &tell)
{
    tell(SplitterMessages::checkingIntegrity());
    const QStringList bad = PieceSet::corrupt(pieces, indexLines);
    tell(bad.isEmpty() ? SplitterMessages::allCorrect() : SplitterMessages::someCorrupt());
    return bad;
}

QString JoinSet::outputName(const std::optional<CrcFile> &crc) const
{
    return m_hasIndex ? PieceSet::setName(m_path) : ForeignSet::outputName(m_path, crc);
}

void JoinSet::removeIndex(bool checksumUsed) const
{
    if (m_hasIndex)
        QFile::remove(m_path);
    if (checksumUsed)
        QFile::remove(crcPath());
}
