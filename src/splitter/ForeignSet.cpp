/*
 * Finds the parts of a set from the path of its first piece by removing ".001" and adding other
 * endings. The functions that take a first piece cut four characters unchecked, so isFirstPiece()
 * must have accepted the path before.
 */
#include "splitter/ForeignSet.h"

#include "splitter/PieceNaming.h"

#include <QFileInfo>

namespace ForeignSet {

namespace {

const QString firstSuffix = QStringLiteral(".001");

QString base(const QString &firstPiece)
{
    return firstPiece.chopped(firstSuffix.size());
}

} // namespace

bool isFirstPiece(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The strict comparison refuses a file named just ".001", whose set would have no name.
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

QStringList pieces(const QString &firstPiece)
{
    const QString start = base(firstPiece);
    QStringList found;
    for (qint64 number = 1;; ++number) {
        const QString padded = start + QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
        if (QFileInfo(padded).isFile()) {
            found.append(padded);
            continue;
        }
        // The other naming is tried only when the padded name is no file; if both are the same or
        // neither exists, the set ends here.
        const QString ours = PieceNaming::pieceName(start, number);
        if (ours == padded || !QFileInfo(ours).isFile())
            return found;
        found.append(ours);
    }
}

QString outputName(const QString &firstPiece, const std::optional<CrcFile> &crc)
{
    if (crc) {
        const QString &name = crc->fileName;
        // The recorded name must stay a single name in the chosen folder: "a/b.zip" or ".." is
        // passed over for the set's name.
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
            !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
            !name.contains(QChar(0)))
            return name;
    }
    return setName(firstPiece);
}

} // namespace ForeignSet
