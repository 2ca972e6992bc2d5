#pragma once

#include <QString>

// The texts the window and the command line both tell the user. Paths are shown with their
// control characters as "?".
namespace SplitterMessages {
QString indexSaved(const QString &indexPath);
QString missingPiece(const QString &pieceName);
QString checkingIntegrity();
QString someCorrupt();
QString corruptListHeading();
QString allCorrect();
QString overwriteQuestion();
QString cancelled();
QString joined(const QString &target);
QString deleteFailed(const QString &piece);
QString finished();
QString notWholeNumber();
QString pieceSizeNotPositive();
QString quitQuestion();
/// The checksum file beside the pieces cannot be used.
QString damagedChecksum(const QString &crcPath);
/// Where a joined file that does not match was left, instead of the target's name.
struct KeptAside
{
    QString path;
    QString target;
    bool targetExisted; // the older file of the target's name stays as it was
};
/// The joined file is not the one `crcPath` describes.
QString checksumMismatch(const KeptAside &kept, const QString &crcPath, qint64 expectedSize,
                         quint32 expectedCrc, qint64 size, quint32 crc);
/// A file of more than the bound chosen as index.
QString indexTooLarge(const QString &path);
/// A name of the set does not fit in its folder.
QString nameTooLong(const QString &path, qint64 longest);
/// The checksum file gives the joined file another name than the set's, or one that is not
/// used.
QString crcNameUsed(const QString &crcPath, const QString &name, const QString &setName);
QString crcNameRefused(const QString &crcPath, const QString &name, const QString &setName);
/// Said before joining a set that has no index.
QString noSizeCheck(const QString &crcPath);

QString noSuchFile(const QString &path);
QString isFolder(const QString &path);
QString notRegular(const QString &path);
QString noSuchFolder(const QString &path);
QString notAFolder(const QString &path);
/// `path` leads to `other`, a file the operation reads.
QString sameFile(const QString &path, const QString &other);
/// What is wrong with the header of a first piece ".0".
QString headerProblemNoHeader();
QString headerProblemName();
QString headerProblemSizes();
QString damagedHeader(const QString &firstPiece, const QString &problem);
/// Said before joining a set of ".0" pieces: what its header says, and that its checksum is
/// not checked.
QString headerNotice(const QString &firstPiece, const QString &name, qint64 size, qint64 pieces,
                     bool hasChecksum, const QString &crcPath);
/// The header's name for the joined file is not used.
QString headerNameRefused(const QString &name, const QString &setName);
/// A piece past the last one the header counts.
QString pieceBeyondHeader(const QString &firstPiece, const QString &piece);
/// A join cut short left `pieces` of `of` pieces in `partial`.
QString partialQuestion(const QString &partial, int pieces, int of);
QString partialKept(const QString &partial, int pieces);
/// Fewer of the pieces left by a join cut short were right than its size promised.
QString partialShort(int verified, int offered);
/// The joined file would take the name of one of the set's own files.
QString partOfTheSet(const QString &target);
/// The command line's note that the file to be written is there already.
QString alreadyExists(const QString &path, qsizetype more);
} // namespace SplitterMessages
