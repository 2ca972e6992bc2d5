/*
 * Builds new names as plain text, without touching the disk, by cutting the old name at its last
 * dot.
 */
#include "renamer/NewNames.h"

namespace NewNames {

namespace {

// Without a dot this is the end of the name, so left() keeps it whole and mid() gives an empty
// extension.
qsizetype extensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name.size() : dot;
}

} // namespace

QString withExtension(const QString &name, const QString &extension)
{
    return name.left(extensionStart(name)) + extension;
}

QString seriesNumber(qsizetype n)
{
    const QString digits = QString::number(n);
    if (n < 10)
        return QStringLiteral("00") + digits;
    if (n < 100)
        return QStringLiteral("0") + digits;
    return digits;
}

QString inSeries(const QString &common, qsizetype n, const QString &name)
{
    return common + seriesNumber(n) + name.mid(extensionStart(name)).left(4);
}

} // namespace NewNames
