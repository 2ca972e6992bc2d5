/*
 * Builds icon images, icon files and small Windows programs with icon resources in memory,
 * together with the pictures a reader should get from them. Colours, transparency and palette
 * indices are pure functions of position and seed, so straightPicture() and bitmapData() arrive at
 * the same image separately, and a change to one must be matched in the other. imageData() picks
 * bitmap or PNG encoding, and iconFile() and program() wrap its result in their own directories.
 * program() lays out the resource section first, since the program's headers need its size.
 */
#include "TestIcons.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

namespace TestIcons {

namespace {

// Each channel is cut to one byte, and qRgb() makes the pixel opaque. For x = 1, y = 2 and seed 0
// the result is red 7, green 26, blue 15.
QRgb colour(int x, int y, int seed)
{
    return qRgb((x * 7 + seed * 31) & 255, (y * 13 + seed * 17) & 255,
                ((x ^ y) * 5 + seed * 3) & 255);
}

// Of every seven diagonals one is fully transparent, one half transparent and five opaque, so a
// reader that treats alpha as on or off is caught.
int alpha(int x, int y, int seed)
{
    switch ((x + y + seed) % 7) {
    case 0:
        return 0;
    case 1:
        return 128;
    default:
        return 255;
    }
}

// The one-bit transparency for depths below 32. With seed 0 the whole first row and first column
// are transparent.
bool masked(int x, int y, int seed)
{
    return (x * y + seed) % 5 == 0;
}

// The modulo keeps the index inside the palette: at 4 bits, x = 5, y = 2 and seed 10 give 21 % 16
// = 5. It is used for depths up to 8 bits.
int colourIndex(int x, int y, const Image &image)
{
    return (x + y * 3 + image.seed) % (1 << image.bitCount);
}

QRgb paletteColour(int index, int seed)
{
    return colour(index * 3, index * 5 + 1, seed);
}

QImage straightPicture(const Image &image)
{
    QImage picture(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            QRgb pixel;
            // PNG images take the alpha pattern whatever their bitCount says, and the mask pattern
            // plays no part in them.
            if (image.bitCount == 32 || image.png)
                pixel =
                    (colour(x, y, image.seed) & 0xffffff) | (QRgb(alpha(x, y, image.seed)) << 24);
            else if (masked(x, y, image.seed))
                pixel = 0;
            else if (image.bitCount == 24)
                pixel = colour(x, y, image.seed);
            else
                pixel = paletteColour(colourIndex(x, y, image), image.seed);
            picture.setPixel(x, y, pixel);
        }
    return picture;
}

// Writes in place and in little-endian order on any host, so the bytes at this offset must already
// exist in the array.
void put16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray bitmapData(const Image &image)
{
    const int w = image.width;
    const int h = image.height;
    const int bits = image.bitCount;
    const int palette = bits <= 8 ? 1 << bits : 0;
    // Rows are padded to whole 32-bit words: 17 pixels at 4 bits need 9 bytes and take 12, while
    // their mask row takes 4.
    const int stride = (w * bits + 31) / 32 * 4;
    const int maskStride = (w + 31) / 32 * 4;
    // The zero fill matters, because the mask and the 4-bit and 1-bit pixels are ORed into their
    // bytes below.
    QByteArray data(40 + palette * 4 + (stride + maskStride) * h, '\0');
    put32(data, 0, 40);
    put32(data, 4, quint32(w));
    // The height counts the colour rows and the mask rows together, as bitmaps inside icons
    // require.
    put32(data, 8, quint32(2 * h));
    put16(data, 12, 1);
    put16(data, 14, quint16(bits));
    put32(data, 20, quint32((stride + maskStride) * h));
    // In little-endian order this gives blue, green, red and a zero byte, so the opaque alpha from
    // qRgb() is removed.
    for (int i = 0; i < palette; ++i)
        put32(data, 40 + i * 4, paletteColour(i, image.seed) & 0xffffff);
    const qsizetype pixels = 40 + palette * 4;
    const qsizetype mask = pixels + qsizetype(stride) * h;
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y; // bottom-up
        uchar *line = reinterpret_cast<uchar *>(data.data() + pixels + row * stride);
        uchar *maskLine = reinterpret_cast<uchar *>(data.data() + mask + row * maskStride);
        for (int x = 0; x < w; ++x) {
            // Masked pixels keep their colour or index in the data, while straightPicture()
            // expects them empty, so a reader that ignores the mask fails the comparison.
            const QRgb c = colour(x, y, image.seed);
            const bool transparent =
                bits == 32 ? alpha(x, y, image.seed) == 0 : masked(x, y, image.seed);
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. In 32-bit images
            // half transparent pixels stay unmasked, as one bit can't express them.
            if (transparent)
                maskLine[x / 8] |= uchar(0x80 >> (x % 8));
            switch (bits) {
            case 32:
                line[x * 4] = uchar(qBlue(c));
                line[x * 4 + 1] = uchar(qGreen(c));
                line[x * 4 + 2] = uchar(qRed(c));
                line[x * 4 + 3] = uchar(alpha(x, y, image.seed));
                break;
            case 24:
                line[x * 3] = uchar(qBlue(c));
                line[x * 3 + 1] = uchar(qGreen(c));
                line[x * 3 + 2] = uchar(qRed(c));
                break;
            case 8:
                line[x] = uchar(colourIndex(x, y, image));
                break;
            case 4:
                // Two pixels share a byte, the even one in the high half and the odd one in the
                // low half.
                line[x / 2] |= uchar(colourIndex(x, y, image) << (x % 2 ? 0 : 4));
                break;
            case 1:
                line[x / 8] |= uchar(colourIndex(x, y, image) << (7 - x % 8));
                break;
            }
        }
    }
    return data;
}

// Lays out a resource section: every piece is appended where `end` says and padded to 4 bytes.
class Section
{
public:
    // Returns an offset and not a pointer, since the buffer may move as it grows. A size of 5
    // takes 8 bytes, which keeps the next piece aligned.
    qsizetype reserve(qsizetype size)
    {
        const qsizetype at = bytes.size();
        bytes.append(QByteArray((size + 3) / 4 * 4, '\0'));
        return at;
    }
    qsizetype append(const QByteArray &data)
    {
        const qsizetype at = reserve(data.size());
        bytes.replace(at, data.size(), data);
        return at;
    }
    void directory(qsizetype at, int named, int numbered)
    {
        put16(bytes, at + 12, quint16(named));
        put16(bytes, at + 14, quint16(numbered));
    }
    // Fills a slot after the 16-byte directory header, so the directory must have been reserved
    // with room for index + 1 entries of 8 bytes.
    void entry(qsizetype directoryAt, int index, quint32 name, quint32 target)
    {
        put32(bytes, directoryAt + 16 + index * 8, name);
        put32(bytes, directoryAt + 16 + index * 8 + 4, target);
    }

    QByteArray bytes;
};

// Marks a target as a further directory instead of a data entry. namedEntry is the same bit in the
// entry's other word, where it marks an offset to a name instead of a number.
constexpr quint32 subdirectory = 0x80000000u;
constexpr quint32 namedEntry = 0x80000000u;
constexpr quint32 english = 1033;
constexpr quint32 fileAlignment = 0x200;
constexpr quint32 sectionAlignment = 0x1000;

// Rounds up, leaving 0 and exact multiples unchanged: 0x201 becomes 0x400 at an alignment of
// 0x200. The 64-bit sum can't wrap before the division.
quint32 aligned(quint64 value, quint32 alignment)
{
    return quint32((value + alignment - 1) / alignment * alignment);
}

} // namespace

// Premultiplying turns fully transparent pixels to zero, so the colour hidden beneath them doesn't
// count in a comparison.
QImage picture(const Image &image)
{
    return straightPicture(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray imageData(const Image &image)
{
    if (!image.png)
        return bitmapData(image);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    straightPicture(image).save(&buffer, "PNG");
    return png;
}

QByteArray iconFile(const QList<Image> &images)
{
    QByteArray file(6 + 16 * images.size(), '\0');
    put16(file, 2, 1);
    put16(file, 4, quint16(images.size()));
    for (qsizetype i = 0; i < images.size(); ++i) {
        const Image &image = images.at(i);
        const QByteArray data = imageData(image);
        const qsizetype at = 6 + 16 * i;
        // The field is one byte, and the format writes a side of 256 as 0.
        file[at] = char(image.width % 256);
        file[at + 1] = char(image.height % 256);
        // Gives 2 or 16 for 1-bit and 4-bit images. The 256 colours of an 8-bit image don't fit in
        // the byte, so it stays 0.
        file[at + 2] = char(image.bitCount <= 4 && !image.png ? 1 << image.bitCount : 0);
        put16(file, at + 4, 1);
        put16(file, at + 6, quint16(image.png ? 32 : image.bitCount));
        put32(file, at + 8, quint32(data.size()));
        // The current size is where the data will start, so it has to be stored before the append
        // below.
        put32(file, at + 12, quint32(file.size()));
        file.append(data);
    }
    return file;
}

Program program(const QList<Group> &groups, Machine machine, qsizetype codeBytes)
{
    // The resource section: root, the two type directories, one language directory per
    // resource, the data entries, the group names, then the data.
    qsizetype iconCount = 0;
    int named = 0;
    for (const Group &group : groups) {
        iconCount += group.images.size();
        named += group.name.isEmpty() ? 0 : 1;
    }
    const qsizetype groupCount = groups.size();
    Section rsrc;
    const qsizetype root = rsrc.reserve(16 + 2 * 8);
    const qsizetype iconTypes = rsrc.reserve(16 + iconCount * 8);
    const qsizetype groupTypes = rsrc.reserve(16 + groupCount * 8);
    rsrc.directory(root, 0, 2);
    // Entries are in ascending order of type number, icons (3) before icon groups (14), as Windows
    // requires of resource directories.
    rsrc.entry(root, 0, 3, quint32(iconTypes) | subdirectory);
    rsrc.entry(root, 1, 14, quint32(groupTypes) | subdirectory);
    rsrc.directory(iconTypes, 0, int(iconCount));
    // Groups are entered in the order given, and the directory counts its named entries ahead of
    // its numbered ones, so callers must list the named groups first.
    rsrc.directory(groupTypes, named, int(groupCount - named));

    // Language directory and data entry of one resource; the data's place is filled in later.
    struct Pending
    {
        qsizetype dataEntry;
        QByteArray data;
    };
    // Data is held back until all directories and names are laid out, which keeps it behind them
    // in the section.
    QList<Pending> pending;
    const auto resource = [&](qsizetype typeDirectory, int index, quint32 name,
                              const QByteArray &data) {
        const qsizetype languages = rsrc.reserve(16 + 8);
        const qsizetype dataEntry = rsrc.reserve(16);
        rsrc.entry(typeDirectory, index, name, quint32(languages) | subdirectory);
        rsrc.directory(languages, 0, 1);
        // The target has no subdirectory bit, because the language level leads straight to the
        // data entry.
        rsrc.entry(languages, 0, english, quint32(dataEntry));
        pending.append({dataEntry, data});
    };
    // Icon numbers start at 1 and run on through all groups, so an icon's slot in the type
    // directory is its number less one.
    quint16 nextIcon = 1;
    for (qsizetype g = 0; g < groupCount; ++g) {
        const Group &group = groups.at(g);
        // Entries take 14 bytes instead of the 16 in an icon file, because they end in a 2-byte
        // icon number where the file has a 4-byte offset.
        QByteArray directory(6 + 14 * group.images.size(), '\0');
        put16(directory, 2, 1);
        put16(directory, 4, quint16(group.images.size()));
        for (qsizetype i = 0; i < group.images.size(); ++i) {
            const Image &image = group.images.at(i);
            const QByteArray data = imageData(image);
            const qsizetype at = 6 + 14 * i;
            directory[at] = char(image.width % 256);
            directory[at + 1] = char(image.height % 256);
            put16(directory, at + 4, 1);
            put16(directory, at + 6, quint16(image.png ? 32 : image.bitCount));
            put32(directory, at + 8, quint32(data.size()));
            put16(directory, at + 12, nextIcon);
            resource(iconTypes, nextIcon - 1, nextIcon, data);
            ++nextIcon;
        }
        quint32 name = group.id;
        if (!group.name.isEmpty()) {
            // Resource names are UTF-16 with a leading count of characters and no terminator.
            QByteArray text(2 + 2 * group.name.size(), '\0');
            put16(text, 0, quint16(group.name.size()));
            for (qsizetype c = 0; c < group.name.size(); ++c)
                put16(text, 2 + 2 * c, group.name.at(c).unicode());
            name = quint32(rsrc.append(text)) | namedEntry;
        }
        // The group is queued after its images, an order the search for the first group's data
        // relies on.
        resource(groupTypes, int(g), name, directory);
    }

    const quint32 codeRva = sectionAlignment;
    const quint32 codeRaw = aligned(quint64(codeBytes), fileAlignment);
    // With 0x1234 bytes of code the file holds 0x1400, which takes 0x2000 in memory, so the
    // resources begin at 0x3000.
    const quint32 rsrcRva = codeRva + aligned(codeRaw, sectionAlignment);
    Program result;
    qsizetype firstGroupData = -1;
    qsizetype firstImageData = -1;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const qsizetype at = rsrc.append(pending.at(i).data);
        // Data entries hold an address in the loaded program, unlike the directory targets, which
        // count from the start of the section.
        put32(rsrc.bytes, pending.at(i).dataEntry, quint32(rsrcRva + at));
        put32(rsrc.bytes, pending.at(i).dataEntry + 4, quint32(pending.at(i).data.size()));
        // The first resource is the first group's first image; its group follows its images.
        if (i == 0)
            firstImageData = at;
        // With three images in the first group, items 0 to 2 are those images and item 3 is the
        // group itself.
        if (firstGroupData < 0 && !groups.isEmpty() && i == groups.first().images.size())
            firstGroupData = at;
    }
    const quint32 rsrcRaw = aligned(quint64(rsrc.bytes.size()), fileAlignment);

    const bool wide = machine == Machine::Pe64;
    const quint16 optionalSize = wide ? 240 : 224;
    const qsizetype peAt = 0x80;
    const qsizetype optional = peAt + 24;
    const qsizetype sections = optional + optionalSize;
    // The headers end at 456 bytes for 32-bit programs and at 472 for 64-bit ones, so both round
    // up to 512.
    const quint32 headers = aligned(quint64(sections + 2 * 40), fileAlignment);
    QByteArray file(headers, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3c, quint32(peAt));
    // The length is given explicitly because the signature contains zero bytes, where a plain
    // string would end.
    file.replace(peAt, 4, QByteArray("PE\0\0", 4));
    put16(file, peAt + 4, wide ? 0x8664 : 0x14c);
    put16(file, peAt + 6, 2);
    put16(file, peAt + 20, optionalSize);
    put16(file, peAt + 22, wide ? 0x0022 : 0x0102);
    put16(file, optional, wide ? 0x20b : 0x10b);
    put32(file, optional + 4, codeRaw);
    put32(file, optional + 16, codeRva);
    put32(file, optional + 20, codeRva);
    // The 64-bit image base starts 4 bytes earlier and is 8 bytes wide. Its high half stays zero
    // from the fill.
    if (wide) {
        put32(file, optional + 24, 0x40000000); // image base (low half)
    } else {
        put32(file, optional + 28, 0x00400000);
    }
    put32(file, optional + 32, sectionAlignment);
    put32(file, optional + 36, fileAlignment);
    put16(file, optional + 40, 4); // operating system version
    put16(file, optional + 48, 4); // subsystem version
    put32(file, optional + 56, rsrcRva + aligned(rsrcRaw, sectionAlignment)); // image size
    put32(file, optional + 60, headers);
    put16(file, optional + 68, 2); // a window program
    const qsizetype directories = optional + (wide ? 112 : 96);
    put32(file, directories - 4, 16);
    // Slot 2 of the data directories is the one for resources. The other slots stay zero.
    put32(file, directories + 2 * 8, rsrcRva);
    put32(file, directories + 2 * 8 + 4, quint32(rsrc.bytes.size()));
    const auto section = [&](int index, const char *name, quint32 rva, quint32 virtualSize,
                             quint32 raw, quint32 rawAt, quint32 flags) {
        const qsizetype at = sections + index * 40;
        file.replace(at, 8, QByteArray(name).leftJustified(8, '\0'));
        put32(file, at + 8, virtualSize);
        put32(file, at + 12, rva);
        put32(file, at + 16, raw);
        put32(file, at + 20, rawAt);
        put32(file, at + 36, flags);
    };
    // The virtual size is the exact length, while the size in the file is rounded up to the file
    // alignment.
    section(0, ".text", codeRva, quint32(codeBytes), codeRaw, headers, 0x60000020);
    section(1, ".rsrc", rsrcRva, quint32(rsrc.bytes.size()), rsrcRaw, headers + codeRaw,
            0x40000040);
    QByteArray code(codeRaw, '\0');
    // Fills the code with a repeatable pattern instead of zeros: byte 1 is 0x9E, the top byte of
    // the multiplier.
    for (qsizetype i = 0; i < code.size(); ++i)
        code[i] = char((i * 2654435761u) >> 24);
    file.append(code);
    // Taken before the section is appended, this is its offset in the file, equal to the headers +
    // codeRaw stored in its header. The positions in the result are all built on it.
    result.resources = file.size();
    file.append(rsrc.bytes);
    file.append(QByteArray(rsrcRaw - rsrc.bytes.size(), '\0'));
    result.groupDirectory = result.resources + groupTypes;
    // Zero means that there is none. It can't be a real position, because the headers come first.
    result.firstGroup = firstGroupData < 0 ? 0 : result.resources + firstGroupData;
    result.firstImage = firstImageData < 0 ? 0 : result.resources + firstImageData;
    result.bytes = file;
    return result;
}

bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // write() may only fill a buffer, so the flush is needed to report a failure to reach the
    // disk, such as a full one, in the result.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool samePicture(const QImage &a, const QImage &b)
{
    // Both sides are brought to one format, since QImage counts images of different formats as
    // unequal even when they look the same.
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                                       b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace TestIcons
