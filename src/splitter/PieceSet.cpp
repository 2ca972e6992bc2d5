/*
 * Finds, checks and deletes the numbered pieces that stand beside an index file. Paths are built
 * from the index path's text: folder, set name and numbered suffix. list() yields the ordered
 * paths, corrupt() compares their sizes with the index, and removePieces() empties such a list
 * once the joined file is written.
 */
#include "splitter/PieceSet.h"

#include "splitter/FileHandle.h"
#include "splitter/IndexFile.h"
#include "splitter/PieceNaming.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
constexpr qsizetype extensionLength = 4; // ".kvt"
}

QString PieceSet::setName(const QString &indexPath)
{
    // A name shorter than the extension gives an empty set name, not a crash.
    const QString name = QFileInfo(indexPath).fileName();
    return name.first(std::max<qsizetype>(name.size() - extensionLength, 0));
}

QString PieceSet::piecesFolder(const QString &indexPath)
{
    // Cutting the name off the given text keeps its separators; a bare file name gives an empty
    // folder.
    return indexPath.chopped(QFileInfo(indexPath).fileName().size());
}

PieceSet::Listing PieceSet::list(const QString &indexPath, const QStringList &indexLines)
{
    const QString base = piecesFolder(indexPath) + setName(indexPath);
    Listing listing;
    // Piece 1 is listed without a look at the disk, so its absence can only show up later, in the
    // size check.
    listing.pieces.append(PieceNaming::pieceName(base, 1));
    for (qint64 number = 2;; ++number) {
        const QString candidate = PieceNaming::pieceName(base, number);
        const int count = IndexFile::count(indexLines);
        if (QFileInfo::exists(candidate)) {
            if (listing.pieces.size() < count)
                listing.pieces.append(candidate);
            continue;
        }
        // With a count of 3 and no .003, two paths are held, so .003 is reported and the partial
        // list dropped.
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

QString PieceSet::removePieces(const QString &joined, QStringList &pieces,
                               const std::function<void()> &removed)
{
    // The pieces are the only other copy of the data until the joined file is on the disk.
    FileHandle file = FileHandle::openRead(joined);
    file.sync();
    file.close();
    while (!pieces.isEmpty()) {
        const QString path = pieces.first();
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return path;
        // Dropped only after the deletion, so after a failure the list still starts with the file
        // that remains.
        pieces.removeFirst();
        if (removed)
            removed();
    }
    return QString();
}
