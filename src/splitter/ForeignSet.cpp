/*
 * Finds the pieces of a numbered set from the path of its first piece and chooses the name for the
 * joined file. The path is cut back to the set's base, from which the piece, index and checksum
 * paths are built. pieces walks the numbers upwards until one is absent, then scans the folder to
 * tell the end of the set from a gap. outputName and nameNote apply the same isPlainName test, so
 * the note shown agrees with the name taken.
 */
#include "splitter/ForeignSet.h"

#include "splitter/FileCheck.h"
#include "splitter/PathText.h"
#include "splitter/PieceNaming.h"
#include "splitter/SplitterMessages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ForeignSet {

namespace {

const QString firstSuffix = QStringLiteral(".001");

QString base(const QString &firstPiece)
{
    // Cuts four characters without looking, so callers must pass a path that isFirstPiece accepts:
    // "datos.zip.001" gives "datos.zip".
    return firstPiece.chopped(firstSuffix.size());
}

} // namespace

bool isFirstPiece(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The strict comparison rules out a file called just ".001", which would leave an empty set
    // name.
    return name.size() > firstSuffix.size() && name.endsWith(firstSuffix);
}

QString setName(const QString &firstPiece)
{
    return QFileInfo(base(firstPiece)).fileName();
}

QString indexBeside(const QString &firstPiece)
{
    return PieceNaming::indexName(base(firstPiece));
}

QString crcPath(const QString &firstPiece)
{
    return CrcFile::pathFor(base(firstPiece));
}

namespace {

QString padded(const QString &start, qint64 number)
{
    // Three is the least width, not a limit: 7 gives ".007" and 1000 gives ".1000".
    return start + QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
}

// The highest piece number standing in the set's folder: "name." + digits, in any padding.
qint64 highestNumber(const QString &firstPiece)
{
    const QFileInfo first(firstPiece);
    const QString prefix = setName(firstPiece) + QLatin1Char('.');
    qint64 highest = 0;
    // System and Hidden bring in dangling symlinks and dot files, so the scan sees the entries
    // that entryExists would also find.
    QDirIterator entries(first.absolutePath(),
                         QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString name = QFileInfo(entries.next()).fileName();
        if (!name.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(name).sliced(prefix.size());
        // Eighteen digits always fit in a qint64, while nineteen may overflow. Suffixes that are
        // not plain ASCII digits, as in "name.crc", do not count as pieces.
        if (digits.isEmpty() || digits.size() > 18 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        highest = std::max(highest, digits.toLongLong());
    }
    return highest;
}

} // namespace

QStringList pieces(const QString &firstPiece, QString &missing)
{
    const QString start = base(firstPiece);
    QStringList found;
    missing.clear();
    for (qint64 number = 1;; ++number) {
        const QString threeDigits = padded(start, number);
        if (FileCheck::entryExists(threeDigits)) {
            found.append(threeDigits);
            continue;
        }
        // The suite's own way of naming a piece is tried second, so a set may mix both, and the
        // three-digit file wins where both exist.
        const QString ours = PieceNaming::pieceName(start, number);
        if (ours != threeDigits && FileCheck::entryExists(ours)) {
            found.append(ours);
            continue;
        }
        // A piece further on means this one is missing, not that the set ends here.
        if (highestNumber(firstPiece) > number) {
            // With .001, .002 and .004 the walk stops at 3 while the highest is 4: "name.003" is
            // reported and the list emptied, so a partial set is not joined. With just .001 and
            // .002 the highest is 2 and both are returned.
            missing = QFileInfo(threeDigits).fileName();
            found.clear();
        }
        return found;
    }
}

bool isPlainName(const QString &name)
{
    // The leading dot rules out "." and ".." as well as hidden names. The length is measured in
    // encoded bytes, since "ñ" takes two in UTF-8.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name != name.trimmed() ||
        QFile::encodeName(name).size() > 255 || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')) || name.contains(QChar::ReplacementCharacter))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        // Control, format and line-separator characters can be invisible or break the line, so the
        // name shown might not be the name created.
        const QChar::Category kind = c.category();
        return kind == QChar::Other_Control || kind == QChar::Other_Format ||
               kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph ||
               kind == QChar::Other_NotAssigned || PathText::turnsText(c);
    });
}

QString outputName(const QString &firstPiece, const std::optional<CrcFile> &crc)
{
    // The name comes from the contents of a file, so it must pass as a single component without
    // slashes; otherwise the set's own name is used.
    if (crc && isPlainName(crc->fileName))
        return crc->fileName;
    return setName(firstPiece);
}

QString nameNote(const QString &firstPiece, const std::optional<CrcFile> &crc,
                 const QString &crcPath)
{
    // No note is needed when the checksum file agrees with the set's name, even if isPlainName
    // would refuse it, as outputName gives the same name either way.
    if (!crc || crc->fileName == setName(firstPiece))
        return QString();
    if (isPlainName(crc->fileName))
        return SplitterMessages::crcNameUsed(crcPath, crc->fileName, setName(firstPiece));
    return SplitterMessages::crcNameRefused(crcPath, crc->fileName, setName(firstPiece));
}

} // namespace ForeignSet
