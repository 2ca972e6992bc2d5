#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A set cut by the splitter most Spanish users receive sets from: "name.0", "name.1", …, the
// first piece opening with a header that gives the file's name, its size and the size of the
// pieces between the first and the last, each field between runs of five '?'.
namespace HeaderSet {

struct Header
{
    QByteArray checksum; // four bytes; 07 00 00 00 when none was computed
    QString name;
    qint64 size = 0;      // of the whole file
    qint64 pieceSize = 0; // of every piece's data; the first piece also holds the header
    qint64 length = 0;    // of the header itself

    /// The number of pieces these sizes give.
    qint64 count() const;
    /// Bytes on disk of piece `number` (from 0), header included.
    qint64 pieceBytes(qint64 number) const;
    bool hasChecksum() const;
};

/// Whether `path` names a first piece: its name ends in ".0" after at least one character.
bool isFirstPiece(const QString &path);
/// The name of the set: the first piece's name without ".0".
QString setName(const QString &firstPiece);
/// The path of piece `number` (from 0).
QString piecePath(const QString &firstPiece, qint64 number);
/// The header at the start of `bytes`; nullopt, with what is wrong in `problem`, when there is
/// none or it is damaged.
std::optional<Header> parse(const QByteArray &bytes, QString &problem);
/// Reads the header of `firstPiece`, no more than a header can hold. Throws InOutError when the
/// file cannot be read, ConvertError with a Spanish message when the header is damaged.
Header read(const QString &firstPiece);

} // namespace HeaderSet
