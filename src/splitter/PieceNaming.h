#pragma once

#include <QString>

// Names of the numbered pieces: ".001" ... ".009", then ".0" + n for every n from 10 on.
class PieceNaming
{
public:
    /// The suffix of piece `number` (counting from 1).
    static QString suffix(qint64 number);
    /// `base` + suffix(number).
    static QString pieceName(const QString &base, qint64 number);
    /// `base` + ".kvt"
    static QString indexName(const QString &base);
};
