/*
 * Pads by prefix, not by width: 9 gives .009, 10 gives .010 and 100 gives .0100.
 */
#include "splitter/PieceNaming.h"

QString PieceNaming::suffix(qint64 number)
{
    return (number < 10 ? QStringLiteral(".00") : QStringLiteral(".0")) + QString::number(number);
}

QString PieceNaming::pieceName(const QString &base, qint64 number)
{
    return base + suffix(number);
}

QString PieceNaming::indexName(const QString &base)
{
    return base + QStringLiteral(".kvt");
}
