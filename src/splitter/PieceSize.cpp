/*
 * Turns a chosen size into bytes, block-aligned piece lengths and an estimated count; the divisor
 * given to estimate() must not be zero.
 */
#include "splitter/PieceSize.h"

#include <cmath>

namespace {
constexpr qint64 blockSize = 2048;
}

qint64 PieceSize::bytes(qint64 value, Unit unit)
{
    return value * (unit == Unit::Megabytes ? 1048576 : 1000);
}

qint64 PieceSize::stride(qint64 bytes)
{
    // For example, 1,400,000 bytes become 684 blocks, or 1,400,832 bytes.
    return (bytes + blockSize - 1) / blockSize * blockSize;
}

qint64 PieceSize::estimate(qint64 fileSize, qint64 bytes)
{
    if (fileSize < 1000)
        return 1;
    return static_cast<qint64>(std::floor(static_cast<long double>(fileSize) / bytes)) + 1;
}
