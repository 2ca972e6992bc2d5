/*
 * Converts between UTF-16 text and single bytes, with one table for the 32 codes where the code
 * page departs from Latin-1. Encoding searches that table by value and decoding indexes it, so
 * both directions stay in step; the round trip through both tells whether a text fits.
 */
#include "common/Cp1252.h"

#include <array>

namespace {
// 0x80..0x9F; the rest of the code page is Latin-1. Unassigned bytes keep their C1 value.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeChar(char16_t c)
{
    // U+0080 to U+009F are left to the table, where only the unassigned ones are found, at their
    // own value.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < HighTable.size(); ++i) {
        // The euro sign U+20AC stands at index 0 and so becomes byte 0x80.
        if (HighTable[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}
} // namespace

namespace Cp1252 {

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the code page, one '?'
        bytes.append(c.isSurrogate() ? '?' : encodeChar(c.unicode()));
    }
    return bytes;
}

bool holds(QStringView text)
{
    // A replaced character comes back as '?' and differs from the original, while a real '?' still
    // matches.
    return decode(encode(text)) == text;
}

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the table range.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(HighTable[b - 0x80]) : QChar(b);
    }
    return text;
}

} // namespace Cp1252
