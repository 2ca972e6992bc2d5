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
/// The joined file is not the one `crcPath` describes.
QString checksumMismatch(const QString &target, const QString &crcPath, qint64 expectedSize,
                         quint32 expectedCrc, qint64 size, quint32 crc);
/// Said before joining a set that has no index.
QString noSizeCheck(const QString &crcPath);

QString noSuchFile(const QString &path);
QString isFolder(const QString &path);
QString notRegular(const QString &path);
QString noSuchFolder(const QString &path);
QString notAFolder(const QString &path);
/// `path` leads to `other`, a file the operation reads.
QString sameFile(const QString &path, const QString &other);
/// The command line's note that the file to be written is there already.
QString alreadyExists(const QString &path, qsizetype more);
} // namespace SplitterMessages
