#include "icons/IconDecoder.h"

#include "icons/IconArchive.h"
#include "icons/LittleEndian.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {

struct Shape
{
    int width = 0;
    int height = 0;
    int bitCount = 0;
    qsizetype maskOffset = -1; // where a bitmap's mask rows start
};

bool fits(qint64 side)
{
    return side >= 1 && side <= IconDecoder::largestSide;
}

std::optional<Shape> pngShape(const QByteArray &data)
{
    if (data.size() < 24 || data.mid(12, 4) != "IHDR")
        return std::nullopt;
    const qint64 width = qFromBigEndian<quint32>(data.constData() + 16);
    const qint64 height = qFromBigEndian<quint32>(data.constData() + 20);
    if (!fits(width) || !fits(height))
        return std::nullopt;
    return Shape{int(width), int(height), 32};
}

std::optional<Shape> bitmapShape(const QByteArray &data)
{
    if (data.size() < 40)
        return std::nullopt;
    const quint32 headerSize = LittleEndian::u32(data, 0);
    const qint64 width = qint32(LittleEndian::u32(data, 4));
    // The height counts the colour rows and the mask rows.
    const qint64 doubleHeight = qint32(LittleEndian::u32(data, 8));
    const int bitCount = LittleEndian::u16(data, 14);
    const quint32 usedColours = LittleEndian::u32(data, 32);
    const qint64 height = doubleHeight / 2;
    if (headerSize < 40 || headerSize > 124 || !fits(width) || !fits(height) ||
        doubleHeight % 2 != 0)
        return std::nullopt;
    quint64 palette = 0;
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        if (usedColours > (1u << bitCount))
            return std::nullopt;
        palette = usedColours ? usedColours : 1u << bitCount;
        break;
    case 16:
    case 24:
    case 32:
        break;
    default:
        return std::nullopt;
    }
    const quint64 stride = (quint64(width) * quint64(bitCount) + 31) / 32 * 4;
    const quint64 needed = headerSize + palette * 4 + stride * quint64(height);
    if (needed > quint64(data.size()))
        return std::nullopt;
    return Shape{int(width), int(height), bitCount, qsizetype(needed)};
}

// Qt's reader leaves out the mask of 16- and 24-bit images; pixels the mask marks are
// transparent.
void applyMask(QImage &picture, const Shape &shape, const QByteArray &data)
{
    const qsizetype stride = (shape.width + 31) / 32 * 4;
    if ((shape.bitCount != 16 && shape.bitCount != 24) ||
        data.size() - shape.maskOffset < stride * shape.height ||
        picture.size() != QSize(shape.width, shape.height))
        return;
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shape.height; ++y) {
        const char *row = data.constData() + shape.maskOffset + (shape.height - 1 - y) * stride;
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < shape.width; ++x)
            if (row[x / 8] & (0x80 >> (x % 8)))
                line[x] = 0;
    }
}

QByteArray singleIconFile(const IconEntry &entry, const Shape &shape, const QByteArray &data)
{
    QByteArray file;
    file.reserve(22 + data.size());
    LittleEndian::put16(file, 0);
    LittleEndian::put16(file, 1); // an icon, not a cursor
    LittleEndian::put16(file, 1);
    file.append(char(shape.width % 256)); // 0 stands for 256
    file.append(char(shape.height % 256));
    file.append(char(shape.bitCount <= 8 ? entry.colourCount : 0));
    file.append('\0');
    LittleEndian::put16(file, 1);
    LittleEndian::put16(file, quint16(shape.bitCount));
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
    const std::optional<Shape> shape =
        data.startsWith(pngSignature) ? pngShape(data) : bitmapShape(data);
    if (!shape)
        return std::nullopt;
    IconImage icon;
    icon.iconFile = singleIconFile(entry, *shape, data);
    QBuffer buffer(&icon.iconFile);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    reader.setDecideFormatFromContent(false);
    icon.picture = reader.read();
    if (icon.picture.isNull())
        return std::nullopt;
    icon.picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (shape->maskOffset >= 0)
        applyMask(icon.picture, *shape, data);
    return icon;
}

} // namespace IconDecoder
