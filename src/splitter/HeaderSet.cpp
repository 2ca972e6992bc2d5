/*
 * Reads the header that opens a set's first piece and works out from it the number of pieces,
 * their paths and the bytes each takes on disk. read() takes a bounded block from the file and
 * passes it to parse(), which goes through checksum, name, whole size and piece size in that order
 * and stops at the first field that does not hold; read() turns such a problem into a
 * ConvertError.
 */
#include "splitter/HeaderSet.h"

#include "common/Cp1252.h"
#include "common/KorError.h"
#include "splitter/FileHandle.h"
#include "splitter/SplitterMessages.h"

#include <QFileInfo>

#include <algorithm>

namespace HeaderSet {

namespace {

const QString firstSuffix = QStringLiteral(".0");
const QByteArray marker(5, '?');
constexpr qsizetype checksumLength = 4;
// Five markers, the checksum, a name of 255 bytes and two numbers of 19 digits.
constexpr qint64 longestHeader = 5 * 5 + checksumLength + 255 + 2 * 19;
// More pieces than anyone cuts a file into: the header is not believed.
constexpr qint64 mostPieces = 1000000;

// Cuts two characters whatever they are, so the path must be one that isFirstPiece() accepts.
QString base(const QString &firstPiece)
{
    return firstPiece.chopped(firstSuffix.size());
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number from `from` up to the next marker; -1 when there is none.
qint64 number(const QByteArray &bytes, qsizetype from, qsizetype &end)
{
    end = bytes.indexOf(marker, from);
    // A missing marker gives -1 and an empty field gives `from`, so the first test catches both.
    // Eighteen digits stay below the qint64 limit of about 9.2e18, so the loop cannot overflow.
    if (end <= from || end - from > 18)
        return -1;
    qint64 value = 0;
    for (qsizetype i = from; i < end; ++i) {
        if (!isDigit(bytes[i]))
            return -1;
        value = value * 10 + (bytes[i] - '0');
    }
    return value;
}

} // namespace

qint64 Header::count() const
{
    // The division below rounds up: 2500 bytes in pieces of 1000 give 3499 / 1000 = 3. An empty
    // file still counts as one piece.
    if (size <= pieceSize)
        return 1;
    return (size + pieceSize - 1) / pieceSize;
}

qint64 Header::pieceBytes(qint64 number) const
{
    const qint64 last = count() - 1;
    // For 2500 bytes in pieces of 1000, piece 2 is the last and holds 2500 - 2000 = 500.
    const qint64 data = number < last ? pieceSize : size - pieceSize * last;
    return number == 0 ? length + data : data;
}

bool Header::hasChecksum() const
{
    return checksum != QByteArray("\x07\0\0\0", 4);
}

bool isFirstPiece(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.size() > firstSuffix.size() && name.endsWith(firstSuffix);
}

QString setName(const QString &firstPiece)
{
    return QFileInfo(base(firstPiece)).fileName();
}

QString piecePath(const QString &firstPiece, qint64 number)
{
    return base(firstPiece) + QLatin1Char('.') + QString::number(number);
}

std::optional<Header> parse(const QByteArray &bytes, QString &problem)
{
    problem.clear();
    Header header;
    const qsizetype nameStart = 2 * marker.size() + checksumLength;
    // The size test must come before sliced(), which needs its whole range inside the array.
    if (!bytes.startsWith(marker) || bytes.size() < nameStart ||
        bytes.sliced(marker.size() + checksumLength, marker.size()) != marker) {
        problem = SplitterMessages::headerProblemNoHeader();
        return std::nullopt;
    }
    header.checksum = bytes.sliced(marker.size(), checksumLength);
    // The name ends at the marker before the size's first digit: a name may end in '?'.
    qsizetype nameEnd = nameStart;
    for (;; ++nameEnd) {
        nameEnd = bytes.indexOf(marker, nameEnd);
        if (nameEnd < 0 || nameEnd - nameStart > 255) {
            problem = SplitterMessages::headerProblemName();
            return std::nullopt;
        }
        // With the name "a?" the first match starts at the name's own '?', and another '?' follows
        // it instead of a digit; the search moves on one byte and finds the real end.
        if (nameEnd > nameStart && nameEnd + marker.size() < bytes.size() &&
            isDigit(bytes[nameEnd + marker.size()]))
            break;
    }
    header.name = Cp1252::decode(bytes.sliced(nameStart, nameEnd - nameStart));
    qsizetype end = 0;
    header.size = number(bytes, nameEnd + marker.size(), end);
    if (header.size >= 0)
        header.pieceSize = number(bytes, end + marker.size(), end);
    if (header.size < 0 || header.pieceSize <= 0) {
        problem = SplitterMessages::headerProblemSizes();
        return std::nullopt;
    }
    header.length = end + marker.size();
    // JoinSet builds one line per piece counted here, so this limit also bounds its memory.
    if (header.count() > mostPieces) {
        problem = SplitterMessages::headerProblemSizes();
        return std::nullopt;
    }
    return header;
}

Header read(const QString &firstPiece)
{
    FileHandle file = FileHandle::openReadHere(firstPiece);
    bool more = false;
    const QByteArray bytes = file.readAtMost(longestHeader, more);
    file.close();
    QString problem;
    const std::optional<Header> header = parse(bytes, problem);
    if (!header)
        throw ConvertError(SplitterMessages::damagedHeader(firstPiece, problem));
    return *header;
}

} // namespace HeaderSet
