#pragma once

#include <QStringList>

#include <functional>

// A set of pieces found beside its index file: the listing, the size check and the deletion.
class PieceSet
{
public:
    /// The index file's name without ".kvt": the name of the file the pieces rebuild.
    static QString setName(const QString &indexPath);
    /// The index file's folder, with its trailing separator.
    static QString piecesFolder(const QString &indexPath);

    struct Listing
    {
        QStringList pieces;   // full paths in joining order
        QString missingPiece; // set name + suffix of the first missing piece, if incomplete

        bool complete() const { return missingPiece.isEmpty(); }
    };
    /// Probes the pieces up to the first missing number and keeps the first `count` of them.
    /// Throws ConvertError or ListError for a bad index.
    static Listing list(const QString &indexPath, const QStringList &indexLines);
    /// The pieces whose size differs from the one the index records (0 for a missing piece).
    static QStringList corrupt(const QStringList &pieces, const QStringList &indexLines);
    /// Once the file `joined` from them is on the disk, deletes the pieces from the front of
    /// `pieces`, dropping each entry once its file is gone (one already missing counts as gone)
    /// and calling `removed` after it. Stops at the first file that cannot be deleted and
    /// returns its path; empty when all are gone. Throws InOutError when `joined` cannot be
    /// made safe: then nothing is deleted.
    static QString removePieces(const QString &joined, QStringList &pieces,
                                const std::function<void()> &removed = {});
};
