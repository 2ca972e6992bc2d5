#pragma once

#include <QtGlobal>

// The chosen maximum piece size and what follows from it.
class PieceSize
{
public:
    enum class Unit { Kilobytes, Megabytes };

    /// `value` KB (1000 bytes) or MB (1,048,576 bytes) in 64 bits; no positive size when
    /// `value` is 0 or below.
    static qint64 bytes(qint64 value, Unit unit);
    /// What every piece but the last holds: `bytes` rounded up to the next multiple of 2048,
    /// since the pieces are cut in whole blocks of that size.
    static qint64 stride(qint64 bytes);
    /// The estimate of the piece count: below 1000 bytes 1, else the integer part of
    /// size / bytes, plus 1 (one more than the pieces written for an exact multiple).
    static qint64 estimate(qint64 fileSize, qint64 bytes);
};
