/*
 * Gives the join one view of three kinds of set: one with our index, one numbered from ".001"
 * without it, and one whose first piece carries a header. chosen() settles the kind and the path
 * that stands for the set, and the other methods branch on that kind. For a header set,
 * readIndex() must run before list(), outputName() and notice(), because it stores the header
 * fields they use.
 */
#include "splitter/JoinSet.h"

#include "common/KorError.h"
#include "splitter/FileCheck.h"
#include "splitter/ForeignSet.h"
#include "splitter/HeaderSet.h"
#include "splitter/IndexFile.h"
#include "splitter/SplitterMessages.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

JoinSet JoinSet::chosen(const QString &path)
{
    JoinSet set;
    set.m_path = path;
    if (ForeignSet::isFirstPiece(path)) {
        // Our index wins over the bare pieces: m_path then names the index instead of the piece
        // the user chose, and m_kind keeps its initial value.
        if (QFileInfo::exists(ForeignSet::indexBeside(path)))
            set.m_path = ForeignSet::indexBeside(path);
        else
            set.m_kind = Kind::Foreign;
    } else if (HeaderSet::isFirstPiece(path)) {
        set.m_kind = Kind::Header;
    }
    return set;
}

QStringList JoinSet::readIndex()
{
    if (m_kind == Kind::Index)
        return IndexFile::read(m_path);
    if (m_kind == Kind::Foreign)
        return QStringList();
    const HeaderSet::Header header = HeaderSet::read(m_path);
    m_headerLength = header.length;
    m_headerName = header.name;
    m_headerSize = header.size;
    m_headerPieces = header.count();
    m_headerChecksum = header.hasChecksum();
    // Put in the index's own form, the count first and then piece k on line k, so that
    // checkSizes() can treat both kinds alike. A 60-byte header, 2500 bytes of data and pieces of
    // 1000 give "3", "1060", "1000", "500". The first size includes the header because it is
    // compared with the file on disk.
    QStringList lines{QString::number(header.count())};
    for (qint64 n = 0; n < header.count(); ++n)
        lines.append(QString::number(header.pieceBytes(n)));
    return lines;
}

PieceSet::Listing JoinSet::list(const QStringList &indexLines) const
{
    if (m_kind == Kind::Index)
        return PieceSet::list(m_path, indexLines);
    if (m_kind == Kind::Header) {
        PieceSet::Listing listing;
        for (qint64 n = 0; n < m_headerPieces; ++n) {
            const QString piece = HeaderSet::piecePath(m_path, n);
            if (!FileCheck::entryExists(piece)) {
                listing.missingPiece = QFileInfo(piece).fileName();
                // A gap gives no pieces at all, only the missing name, so a caller cannot join the
                // part before it.
                listing.pieces.clear();
                return listing;
            }
            listing.pieces.append(piece);
        }
        // A header that counts fewer pieces than there are does not describe the set.
        const QString beyond = HeaderSet::piecePath(m_path, m_headerPieces);
        // Pieces are numbered from 0, so a count of 3 covers ".0" to ".2" and the name tested here
        // is ".3".
        if (FileCheck::entryExists(beyond))
            throw ConvertError(SplitterMessages::pieceBeyondHeader(m_path, beyond));
        return listing;
    }
    PieceSet::Listing listing;
    listing.pieces = ForeignSet::pieces(m_path, listing.missingPiece);
    // No pieces and no gap reported means that the first piece itself is not there, so it is named
    // as the missing one.
    if (listing.pieces.isEmpty() && listing.missingPiece.isEmpty())
        listing.missingPiece = ForeignSet::setName(m_path) + QStringLiteral(".001");
    return listing;
}

QString JoinSet::crcPath() const
{
    if (m_kind == Kind::Header)
        return CrcFile::pathFor(PieceSet::piecesFolder(m_path) + HeaderSet::setName(m_path));
    return m_kind == Kind::Index
               ? CrcFile::pathFor(PieceSet::piecesFolder(m_path) + PieceSet::setName(m_path))
               : ForeignSet::crcPath(m_path);
}

bool JoinSet::readChecksum(std::optional<CrcFile> &crc, const Tell &tell) const
{
    // Only a ConvertError becomes a message and false; any other error passes to the caller. When
    // the read throws, `crc` keeps the value it had.
    try {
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
    // The header's name is a stranger's: used only when it is a plain, visible one.
    if (m_kind == Kind::Header)
        return ForeignSet::isPlainName(m_headerName) ? m_headerName : HeaderSet::setName(m_path);
    return m_kind == Kind::Index ? PieceSet::setName(m_path) : ForeignSet::outputName(m_path, crc);
}

QStringList JoinSet::ownFiles() const
{
    // The checksum path is listed whether or not the file exists, since JoinEngine also compares
    // targets by name.
    return hasIndex() ? QStringList{m_path, crcPath()} : QStringList{crcPath()};
}

QString JoinSet::notice(const std::optional<CrcFile> &crc) const
{
    if (m_kind == Kind::Index)
        return QString();
    if (m_kind == Kind::Header) {
        QString text =
            SplitterMessages::headerNotice(m_path, m_headerName, m_headerSize, m_headerPieces,
                                           m_headerChecksum, crc ? crcPath() : QString());
        if (!ForeignSet::isPlainName(m_headerName))
            text += QLatin1Char('\r') +
                    SplitterMessages::headerNameRefused(m_headerName, HeaderSet::setName(m_path));
        return text;
    }
    QString text = SplitterMessages::noSizeCheck(crc ? crcPath() : QString());
    const QString note = ForeignSet::nameNote(m_path, crc, crcPath());
    if (!note.isEmpty())
        text += QLatin1Char('\r') + note;
    return text;
}

void JoinSet::removeIndex(bool checksumUsed, const QString &joined) const
{
    struct stat output;
    const bool known = ::stat(QFile::encodeName(joined).constData(), &output) == 0;
    const auto remove = [&](const QString &path) {
        // Device and inode are compared, not paths: the joined file may be reached through a link
        // under one of these names, and deleting by name alone could then lose the result.
        if (!known || !FileCheck::isFile(path, output.st_dev, output.st_ino))
            QFile::remove(path);
    };
    // Without an index m_path is the first piece, which must not be deleted here.
    if (hasIndex())
        remove(m_path);
    if (checksumUsed)
        remove(crcPath());
}
