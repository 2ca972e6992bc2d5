#include "splitter/PieceSet.h"

#include "splitter/FileHandle.h"
#include "splitter/IndexFile.h"
#include "splitter/PieceNaming.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qsizetype extensionLength = 4; // ".kvt"
}

QString PieceSet::setName(const QString &indexPath)
{
    return QFileInfo(indexPath).fileName().chopped(extensionLength);
}

QString PieceSet::piecesFolder(const QString &indexPath)
{
    return indexPath.chopped(QFileInfo(indexPath).fileName().size());
}

PieceSet::Listing PieceSet::list(const QString &indexPath, const QStringList &indexLines)
{
    const QString base = piecesFolder(indexPath) + setName(indexPath);
    Listing listing;
    listing.pieces.append(PieceNaming::pieceName(base, 1));
    for (qint64 number = 2;; ++number) {
        const QString candidate = PieceNaming::pieceName(base, number);
        const int count = IndexFile::count(indexLines);
        if (QFileInfo::exists(candidate)) {
            if (listing.pieces.size() < count)
                listing.pieces.append(candidate);
            continue;
        }
        if (listing.pieces.size() < count) {
            listing.missingPiece = setName(indexPath) + PieceNaming::suffix(number);
            listing.pieces.clear();
        }
        return listing;
    }
}

QStringList PieceSet::corrupt(const QStringList &pieces, const QStringList &indexLines)
{
    QStringList bad;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (FileHandle::sizeOf(pieces.at(i)) != IndexFile::size(indexLines, i + 1))
            bad.append(pieces.at(i));
    }
    return bad;
}

QString PieceSet::removePieces(QStringList &pieces, const std::function<void()> &removed)
{
    while (!pieces.isEmpty()) {
        const QString path = pieces.first();
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return path;
        pieces.removeFirst();
        if (removed)
            removed();
    }
    return QString();
}
