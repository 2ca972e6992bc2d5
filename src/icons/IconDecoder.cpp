/*
 * Decodes one icon image, bitmap or PNG, into a picture and wraps the same bytes as a one-image
 * icon file. decode picks the format by the leading signature; the bitmap path first has
 * bitmapShape check the header and work out all offsets, and decodeBitmap and colourAt then rely
 * on them without checking again. Both paths apply the same pixel limit before the picture is
 * allocated. A refused image ends as a null picture, which decode turns into an empty result.
 */
#include "icons/IconDecoder.h"

#include "icons/IconArchive.h"
#include "icons/LittleEndian.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {

// The limit is 16777216 / 4 = 4194304 pixels whatever the shape: 4096 x 1024 just passes, 4097 x
// 1024 does not. Sides below 1 are refused first, so a negative one never reaches the unsigned
// product.
bool affordable(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 &&
           quint64(width) * quint64(height) <= IconDecoder::largestDecoded / 4;
}

// The layout of a checked bitmap. The offsets count from the start of the image data, and the
// colour table and colour rows are known to lie inside it; the mask may not.
struct Bitmap
{
    int width = 0;
    int height = 0;
    int bitCount = 0;
    qsizetype palette = 0; // where the colour table starts
    int colours = 0;
    qsizetype pixels = 0; // where the colour rows start, bottom row first
    qsizetype stride = 0;
    qsizetype mask = 0; // where the mask rows start
};

std::optional<Bitmap> bitmapShape(const QByteArray &data)
{
    // All the fields read below lie within the first 40 bytes, so this one test covers them.
    if (data.size() < 40)
        return std::nullopt;
    const quint32 headerSize = LittleEndian::u32(data, 0);
    const qint64 width = qint32(LittleEndian::u32(data, 4));
    // The height counts the colour rows and the mask rows.
    const qint64 doubleHeight = qint32(LittleEndian::u32(data, 8));
    const int bitCount = LittleEndian::u16(data, 14);
    const quint32 compression = LittleEndian::u32(data, 16);
    const quint32 usedColours = LittleEndian::u32(data, 32);
    // An icon 32 pixels high states 64. A negative height halves to a negative number and is
    // refused by affordable.
    const qint64 height = doubleHeight / 2;
    if (headerSize < 40 || headerSize > 124 || compression != 0 || doubleHeight % 2 != 0 ||
        !affordable(width, height))
        return std::nullopt;
    quint64 colours = 0;
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        if (usedColours > (1u << bitCount))
            return std::nullopt;
        // Zero means a full table, such as 16 entries for 4 bits. Deeper images keep 0 colours, so
        // their pixels follow the header directly.
        colours = usedColours ? usedColours : 1u << bitCount;
        break;
    case 16:
    case 24:
    case 32:
        break;
    default:
        return std::nullopt;
    }
    Bitmap shape;
    shape.width = int(width);
    shape.height = int(height);
    shape.bitCount = bitCount;
    shape.palette = qsizetype(headerSize);
    shape.colours = int(colours);
    shape.pixels = qsizetype(headerSize + colours * 4);
    // Rows are padded to whole 4-byte units: 17 pixels of 24 bits are 408 bits, and (408 + 31) /
    // 32 * 4 gives 52 bytes for 51 used.
    shape.stride = qsizetype((quint64(width) * quint64(bitCount) + 31) / 32 * 4);
    // For 32 x 32 at 4 bits with a 40-byte header: the pixels start at 40 + 16 * 4 = 104, the
    // stride is 16, and the mask starts at 104 + 512 = 616.
    shape.mask = shape.pixels + shape.stride * shape.height;
    // Only the colour rows are demanded; decodeBitmap copes with a missing or short mask.
    if (quint64(shape.mask) > quint64(data.size()))
        return std::nullopt;
    return shape;
}

QRgb colourAt(const Bitmap &shape, const uchar *row, int x, const QByteArray &data)
{
    const auto fromTable = [&](int index) {
        // A table may hold fewer colours than the depth can index; such an index gives black
        // instead of reading on into the pixel rows.
        if (index >= shape.colours)
            return qRgb(0, 0, 0);
        const QRgb entry = LittleEndian::u32(data, shape.palette + qsizetype(index) * 4);
        return qRgb(qRed(entry), qGreen(entry), qBlue(entry)); // stored blue, green, red, 0
    };
    switch (shape.bitCount) {
    case 1:
        // The leftmost pixel is in the highest bit; likewise, at 4 bits the even pixel is in the
        // upper half of the byte.
        return fromTable((row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return fromTable((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8:
        return fromTable(row[x]);
    case 16: {
        const int value = row[x * 2] | (row[x * 2 + 1] << 8);
        // Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 |
        // 7 = 255, 16 becomes 132 and 0 stays 0.
        const auto widen = [](int five) { return (five << 3) | (five >> 2); };
        return qRgb(widen((value >> 10) & 31), widen((value >> 5) & 31), widen(value & 31));
    }
    case 24:
        return qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    default:
        return qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
    }
}

QImage decodeBitmap(const Bitmap &shape, const QByteArray &data)
{
    QImage picture(shape.width, shape.height, QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    bool anyAlpha = false;
    for (int y = 0; y < shape.height; ++y) {
        const uchar *row = bytes + shape.pixels + qsizetype(shape.height - 1 - y) * shape.stride;
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < shape.width; ++x) {
            line[x] = colourAt(shape, row, x, data);
            // Says something only for 32 bits: the other depths come from qRgb, which is opaque,
            // hence the depth test after the loop.
            anyAlpha = anyAlpha || qAlpha(line[x]) != 0;
        }
    }
    // A 32-bit image with an alpha channel needs no mask; older ones leave it all zero and
    // rely on the mask like the other depths.
    if (shape.bitCount == 32 && anyAlpha)
        return picture;
    const qsizetype maskStride = (shape.width + 31) / 32 * 4;
    // Without a complete mask no pixel is cut out and the whole picture becomes opaque.
    const bool hasMask = data.size() - shape.mask >= maskStride * shape.height;
    for (int y = 0; y < shape.height; ++y) {
        const uchar *row = bytes + shape.mask + qsizetype(shape.height - 1 - y) * maskStride;
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < shape.width; ++x) {
            // A set mask bit means transparent, and the pixel is cleared entirely, colour
            // included.
            if (hasMask && (row[x / 8] & (0x80 >> (x % 8))))
                line[x] = 0;
            else
                line[x] |= 0xff000000u;
        }
    }
    return picture;
}

// Reads the size straight from the header chunk, at bytes 16 and 20 after the signature, chunk
// length and type, so an oversized PNG is refused before the reader decodes it.
QImage decodePng(const QByteArray &data, int &bitCount)
{
    if (data.size() < 24 || data.mid(12, 4) != "IHDR")
        return {};
    const qint64 width = qFromBigEndian<quint32>(data.constData() + 16);
    const qint64 height = qFromBigEndian<quint32>(data.constData() + 20);
    if (!affordable(width, height))
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    const QImage picture = reader.read();
    // Also catches a failed read, since a null image measures 0 x 0 and the sides are at least 1
    // here.
    if (picture.size() != QSize(int(width), int(height)))
        return {};
    bitCount = 32;
    return picture;
}

QByteArray singleIconFile(const IconEntry &entry, QSize size, int bitCount, const QByteArray &data)
{
    // The directory states sides up to 256, and 0 for 256; the image's own header tells the
    // real size of a larger one.
    const auto side = [](int pixels) { return char(pixels >= 256 ? 0 : pixels); };
    // The fixed part is a 6-byte header and one 16-byte entry, which makes 22 the offset of the
    // image data as well. IconExport::groupFile depends on this layout.
    QByteArray file;
    file.reserve(22 + data.size());
    LittleEndian::put16(file, 0);
    LittleEndian::put16(file, 1); // an icon, not a cursor
    LittleEndian::put16(file, 1);
    file.append(side(size.width()));
    file.append(side(size.height()));
    file.append(char(bitCount <= 8 ? entry.colourCount : 0));
    file.append('\0');
    LittleEndian::put16(file, 1);
    LittleEndian::put16(file, quint16(bitCount));
    LittleEndian::put32(file, quint32(data.size()));
    LittleEndian::put32(file, 22);
    file.append(data);
    return file;
}

} // namespace

namespace IconDecoder {

std::optional<IconImage> decode(const IconEntry &entry, const QByteArray &data)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    IconImage icon;
    int bitCount = 0;
    if (data.startsWith(pngSignature)) {
        icon.picture = decodePng(data, bitCount);
    } else if (const std::optional<Bitmap> shape = bitmapShape(data)) {
        bitCount = shape->bitCount;
        icon.picture = decodeBitmap(*shape, data);
    }
    if (icon.picture.isNull())
        return std::nullopt;
    icon.picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    // The size comes from the decoded picture, not from the directory entry, which supplies only
    // the colour count.
    icon.iconFile = singleIconFile(entry, icon.picture.size(), bitCount, data);
    icon.bitCount = bitCount;
    return icon;
}

} // namespace IconDecoder
