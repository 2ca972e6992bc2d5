/*
 * Checks how IconSource finds and decodes icons in programs and icon files, and how IconExport
 * writes them out again. Most tests build a file with TestIcons, sometimes overwrite a few header
 * fields at known offsets, open it from memory and compare the result with the expected picture
 * pixel for pixel. Three outcomes are told apart: an icon that is not counted, one that is counted
 * but cannot be read, and one that is read. The later tests set limits on the work one file may
 * cause and check that reading or saving stops there and says so. Tests that touch the disk make
 * their own temporary directory, so they do not depend on each other.
 */
#include "common/KorError.h"
#include "icons/ByteSource.h"
#include "icons/IconExport.h"
#include "icons/IconSource.h"

#include "TestIcons.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using TestIcons::Group;
using TestIcons::Image;
using TestIcons::Machine;

// Test-data columns carry their values through Qt's meta-type system, which has to know types such
// as Image and WorkBudget::Limits. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(QList<Group>)
Q_DECLARE_METATYPE(Image)
Q_DECLARE_METATYPE(WorkBudget::Limits)

namespace {

// Keeps the bytes alive for the source that reads them.
struct Source
{
    // The reader is built from the member, not from the parameter, which has been moved from by
    // then.
    explicit Source(QByteArray data)
        : bytes(std::move(data)), icons(std::make_unique<MemoryBytes>(bytes))
    {}
    // Must stay declared before `icons`: members are initialised in this order and destroyed in
    // reverse, so the bytes exist before the reader and outlast it.
    QByteArray bytes;
    IconSource icons;
};

// Shorthand for a square image, with the seed before the optional PNG flag.
Image image(int side, int bits, int seed, bool png = false)
{
    return Image{side, side, bits, png, seed};
}

// Groups with two images each (16 x 16 and 32 x 32), the 32 x 32 one with seed 100 + n.
QList<Group> numberedGroups(int count)
{
    // For example, numberedGroups(12) ends with group number 12, whose images have seeds 11 and
    // 111. Reading an icon picks the 32 x 32 one, so icon 11 is expected to show seed 111.
    QList<Group> groups;
    for (int i = 0; i < count; ++i)
        groups.append(Group{{image(16, 32, i), image(32, 32, 100 + i)}, {}, quint16(i + 1)});
    return groups;
}

// Decodes bytes with the named Qt reader. Bytes that reader cannot decode give a null image, which
// then fails the comparison that follows.
QImage decoded(const QByteArray &file, const char *format)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, format).read();
}

// The expected bitmap: the picture laid over opaque white. It takes a premultiplied picture, as
// TestIcons::picture gives, because the blend adds the colour without multiplying it by alpha.
QImage onWhite(const QImage &picture)
{
    QImage white(picture.size(), QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y); // premultiplied
            const int rest = 255 - qAlpha(p);
            // White adds what the alpha leaves open. With alpha 128 and a premultiplied red of 64,
            // `rest` is 127 and the result is 64 + 127 = 191.
            const auto blend = [&](int c) { return c + (255 * rest + 127) / 255; };
            white.setPixel(x, y, qRgb(blend(qRed(p)), blend(qGreen(p)), blend(qBlue(p))));
        }
    return white;
}

// Overwrites four bytes in little-endian order, as program and icon headers store numbers. The
// caller must keep `at` + 4 within the array. Writing through data() detaches the array, so copies
// made earlier keep their bytes.
void patch32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// The same for a two-byte field. The parameter's type sets how many bytes are written, so a wider
// type would overwrite the field that follows.
void patch16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

} // namespace

// The slots run in the order they are declared and keep no state in the object; each builds the
// sources it needs.
class TestIconSource : public QObject
{
    Q_OBJECT

private slots:
    // Rows for both program layouts, PE32 and PE64, whose optional headers differ in size,
    // followed by files that are not programs.
    void counts_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count");
        for (const Machine machine : {Machine::Pe32, Machine::Pe64}) {
            const char *bits = machine == Machine::Pe32 ? "32" : "64";
            QTest::addRow("PE%s, one group", bits)
                << TestIcons::program(numberedGroups(1), machine).bytes << 1;
            QTest::addRow("PE%s, two groups", bits)
                << TestIcons::program(numberedGroups(2), machine).bytes << 2;
            QTest::addRow("PE%s, 120 groups", bits)
                << TestIcons::program(numberedGroups(120), machine).bytes << 120;
            QTest::addRow("PE%s, no groups", bits) << TestIcons::program({}, machine).bytes << 0;
        }
        // An icon file is one icon however many images it holds.
        QTest::newRow("icon file") << TestIcons::iconFile({image(16, 4, 1), image(32, 32, 2)}) << 1;
        QTest::newRow("empty file") << QByteArray() << 0;
        // Begins with the two letters that open a program file but ends before the rest of the
        // header, so the signature alone must not be enough.
        QTest::newRow("text") << QByteArray("MZ is not enough\n") << 0;
        QTest::newRow("PNG picture") << TestIcons::imageData(image(32, 32, 1, true)) << 0;
    }

    // Each counted icon must also be readable, and an index just outside the range on either side
    // must give an empty result.
    void counts()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        const Source source(file);
        QCOMPARE(source.icons.count(), count);
        for (int i = 0; i < count; ++i)
            QVERIFY2(source.icons.image(i), qPrintable(QString::number(i)));
        QVERIFY(!source.icons.image(count));
        QVERIFY(!source.icons.image(-1));
    }

    // Named groups come first, then numbered ones, each in the directory's order.
    void groupOrder_data()
    {
        // The machine travels as an int because no meta-type is declared for the enum; the test
        // casts it back.
        QTest::addColumn<int>("machine");
        QTest::newRow("PE32") << int(Machine::Pe32);
        QTest::newRow("PE64") << int(Machine::Pe64);
    }

    void groupOrder()
    {
        QFETCH(int, machine);
        // Neither the names nor the numbers are in sorted order (ZETA before ALFA, 9 before 2), so
        // a reader that sorted them would fail.
        const QList<Group> groups = {
            Group{{image(32, 32, 1)}, QStringLiteral("ZETA"), 0},
            Group{{image(32, 32, 2)}, QStringLiteral("ALFA"), 0},
            Group{{image(32, 8, 3)}, {}, 9},
            Group{{image(32, 4, 4)}, {}, 2},
        };
        const Source source(TestIcons::program(groups, Machine(machine)).bytes);
        QCOMPARE(source.icons.count(), 4);
        for (int i = 0; i < 4; ++i)
            QVERIFY(TestIcons::samePicture(source.icons.image(i)->picture,
                                           TestIcons::picture(groups.at(i).images.first())));
    }

    // The image nearest to 32 x 32: the larger of two equally near, then the most colours.
    void nearestImage_data()
    {
        // `chosen` is the index in `images` of the one expected to be shown. The best image is
        // often not the first, so taking the first would fail.
        QTest::addColumn<QList<Image>>("images");
        QTest::addColumn<int>("chosen");
        QTest::newRow("32 among others")
            << QList<Image>{image(16, 32, 1), image(32, 32, 2), image(48, 32, 3)} << 1;
        // The distances from 32 are 32, 8 and 16, so the middle image wins.
        QTest::newRow("no 32: 24 is nearer than 64")
            << QList<Image>{image(64, 32, 1), image(24, 32, 2), image(16, 32, 3)} << 1;
        // Both are 16 away, and the tie goes to the larger.
        QTest::newRow("no 32: 48 beats 16")
            << QList<Image>{image(16, 32, 1), image(48, 32, 2)} << 1;
        // All three are the right size, so the colour depth decides: 32 bits against 4 and 8.
        QTest::newRow("deepest of three 32s")
            << QList<Image>{image(32, 4, 1), image(32, 32, 2), image(32, 8, 3)} << 1;
        QTest::newRow("only a 256 PNG") << QList<Image>{image(256, 32, 1, true)} << 0;
        QTest::newRow("16 beats a 256 PNG")
            << QList<Image>{image(256, 32, 1, true), image(16, 8, 2)} << 1;
        // Width alone would favour 32 x 16. The 40 x 32 image wins, being off by 8 in one side
        // where the other is off by 16.
        QTest::newRow("not square")
            << QList<Image>{Image{32, 16, 32, false, 1}, image(40, 32, 2)} << 1;
    }

    // The same images go through a program and an icon file, whose directories are laid out
    // differently, and the choice must be the same.
    void nearestImage()
    {
        QFETCH(QList<Image>, images);
        QFETCH(int, chosen);
        const QImage expected = TestIcons::picture(images.at(chosen));
        const Source program(TestIcons::program({Group{images, {}, 1}}).bytes);
        QVERIFY(TestIcons::samePicture(program.icons.image(0)->picture, expected));
        const Source icon(TestIcons::iconFile(images));
        QVERIFY(TestIcons::samePicture(icon.icons.image(0)->picture, expected));
    }

    // Every colour depth decodes to the picture that was written, and saves as an icon file of
    // that one image, its bytes as they were, and as a bitmap on white.
    void depthsAndSaving_data()
    {
        QTest::addColumn<Image>("written");
        QTest::addColumn<bool>("qtReadsMask"); // Qt's reader leaves out a 24-bit image's mask
        QTest::newRow("1 bit") << image(32, 1, 5) << true;
        QTest::newRow("4 bits") << image(32, 4, 6) << true;
        QTest::newRow("8 bits") << image(32, 8, 7) << true;
        QTest::newRow("24 bits") << image(32, 24, 8) << false;
        QTest::newRow("32 bits with alpha") << image(32, 32, 9) << true;
        QTest::newRow("PNG") << image(32, 32, 10, true) << true;
        // Rows are padded to four bytes: 13 pixels of 4 bits take 7 bytes and are stored in 8, and
        // a mask row of 13 bits takes 2 and is stored in 4. A reader that skips the padding would
        // shift each later row.
        QTest::newRow("odd size") << Image{13, 7, 4, false, 11} << true;
    }

    // Takes one image through the whole path: decoded from a program, saved as an icon file and
    // read back by Qt, then saved as a bitmap and compared with the picture on white.
    void depthsAndSaving()
    {
        QFETCH(Image, written);
        QFETCH(bool, qtReadsMask);
        const Source source(TestIcons::program({Group{{written}, {}, 1}}, Machine::Pe64).bytes);
        const std::optional<IconImage> icon = source.icons.image(0);
        QVERIFY(icon);
        const QImage expected = TestIcons::picture(written);
        QVERIFY(TestIcons::samePicture(icon->picture, expected));

        const QByteArray iconFile = IconExport::encode(*icon, IconExport::Format::Icon);
        QBuffer buffer;
        buffer.setData(iconFile);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        QCOMPARE(reader.imageCount(), 1);
        const QImage readBack = reader.read();
        QCOMPARE(readBack.size(), expected.size());
        // For 24 bits the size has been checked, but Qt's reading ignores the mask, so its pixels
        // cannot be compared with the expected picture.
        if (qtReadsMask)
            QVERIFY(TestIcons::samePicture(readBack, expected));
        // The image starts at byte 22, after a 6-byte file header and one 16-byte entry. Equal
        // bytes mean the image was copied and not encoded again.
        QCOMPARE(iconFile.mid(22), TestIcons::imageData(written));

        const QImage bitmap = decoded(IconExport::encode(*icon, IconExport::Format::Bitmap), "bmp");
        QVERIFY(!bitmap.hasAlphaChannel());
        QVERIFY(TestIcons::samePicture(bitmap, onWhite(expected)));
    }

    // A 32-bit image whose alpha is all zero is an older one drawn through its mask.
    void thirtyTwoBitsWithoutAlpha()
    {
        // Clears the alpha of a sound image and leaves its mask alone, then checks the decoded
        // picture against the stored colours.
        const Image written = image(32, 32, 12);
        const QByteArray original = TestIcons::imageData(written);
        QByteArray data = original;
        // Pixels follow a 40-byte header and alpha is the fourth byte of each, so this runs from
        // byte 43 in steps of 4 and ends before byte 4136, where the mask begins.
        for (qsizetype at = 40 + 3; at < 40 + 32 * 32 * 4; at += 4)
            data[at] = 0;
        // The replacement has the same length, so the offset and size in the icon's entry still
        // hold.
        const Source icon(TestIcons::iconFile({written}).replace(original, data));
        const std::optional<IconImage> decoded = icon.icons.image(0);
        QVERIFY(decoded);
        const QImage wanted = TestIcons::picture(written);
        int shown = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The mask hides what the alpha hid; the rest is opaque, in its stored colour.
                const QRgb pixel = decoded->picture.pixel(x, y);
                // No partial alpha may be left: a pixel is either hidden by the mask or fully
                // opaque.
                QCOMPARE(qAlpha(pixel), qAlpha(wanted.pixel(x, y)) == 0 ? 0 : 255);
                // Bitmap rows are stored from the bottom up, so the top left pixel is at 40 + 31 *
                // 32 * 4 = 4008. The bytes of a pixel are blue, green, red, alpha, hence the
                // indexes 2, 1, 0 below.
                const auto *stored = reinterpret_cast<const uchar *>(data.constData()) + 40 +
                                     ((31 - y) * 32 + x) * 4;
                if (qAlpha(pixel) != 0) {
                    QCOMPARE(pixel, qRgb(stored[2], stored[1], stored[0]));
                    ++shown;
                }
            }
        // Without this, a picture that is hidden throughout could pass the loop; more than 500 of
        // the 1024 pixels must be shown.
        QVERIFY(shown > 500);
    }

    // Damaged files give no icons or an icon that cannot be read, never a crash or a huge read.
    void damaged_data()
    {
        // `count` is how many icons are listed and `readable` whether the first one decodes. Each
        // row changes one thing in a sound file, so the result can be put down to that change.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("readable");
        const TestIcons::Program pe = TestIcons::program({Group{{image(32, 32, 1)}, {}, 1}});
        // Where the generated program has its PE header. The offsets below rely on it and on the
        // PE32 layout that TestIcons::program uses by default.
        const qsizetype lfanew = 0x80;
        // The section table follows a 4-byte signature, a 20-byte file header and the 224-byte
        // PE32 optional header: 128 + 24 + 224 = 376. A PE64 program would need a different sum.
        const qsizetype sections = lfanew + 24 + 224;
        // Applies one change to a fresh copy of the program, so the rows do not add up.
        const auto changed = [&](const std::function<void(QByteArray &)> &change) {
            QByteArray bytes = pe.bytes;
            change(bytes);
            return bytes;
        };
        // The control row: if this one fails, the others say nothing about the damage.
        QTest::newRow("sound") << pe.bytes << 1 << true;
        // Leaves the 16-byte header of the root directory and half of its first 8-byte entry, so
        // no group can be found.
        QTest::newRow("cut before the resources") << pe.bytes.left(pe.resources + 20) << 0 << false;
        // The directories come before the cut, so the icon is still counted, but its pixels are
        // incomplete.
        QTest::newRow("cut inside the image") << pe.bytes.left(pe.firstImage + 100) << 1 << false;
        // Offset 0x3c holds the position of the PE header. With a value this near the 32-bit
        // maximum, adding a header's size in 32 bits would wrap round to a small offset.
        QTest::newRow("PE header beyond the end")
            << changed([&](QByteArray &b) { patch32(b, 0x3c, 0xfffffff0u); }) << 0 << false;
        QTest::newRow("65535 sections")
            << changed([&](QByteArray &b) { patch16(b, lfanew + 6, 0xffff); }) << 0 << false;
        // Section headers are 40 bytes long, so this is the raw size in the second one. The icon
        // must still be read, so a claim beyond the end of the file is not a reason to drop the
        // section.
        QTest::newRow("section claims 4 GB")
            << changed([&](QByteArray &b) { patch32(b, sections + 40 + 16, 0xffffffffu); }) << 1
            << true;
        // Offset 14 of a resource directory is its count of numbered entries. A table that cannot
        // fit gives no icons at all.
        QTest::newRow("group directory claims 65535 entries")
            << changed([&](QByteArray &b) { patch16(b, pe.groupDirectory + 14, 0xffff); }) << 0
            << false;
        // Offset 4 of a group is its image count. Unlike the directory above, a group that claims
        // too much is still read from the entries it really has.
        QTest::newRow("group claims 65535 images")
            << changed([&](QByteArray &b) { patch16(b, pe.firstGroup + 4, 0xffff); }) << 1 << true;
        // Follows the first group's entry to its language directory, dropping the top bit that
        // marks a subdirectory, then points the entry there at offset 0, the root. A reader that
        // followed subdirectories without a limit would go round for ever.
        QTest::newRow("group language loops to the root") << changed([&](QByteArray &b) {
            const quint32 languages =
                qFromLittleEndian<quint32>(b.constData() + pe.groupDirectory + 20);
            patch32(b, pe.resources + (languages & 0x7fffffff) + 20, 0x80000000u);
        }) << 1 << false;
        // Changes the target of the root's second entry, the group type, to the root itself. The
        // root's two entries are then taken for groups, which gives a count of 2 with nothing
        // readable.
        QTest::newRow("group type points at the root")
            << changed([&](QByteArray &b) { patch32(b, pe.resources + 16 + 12, 0x80000000u); }) << 2
            << false;
        QTest::newRow("image of 100000 columns")
            << changed([&](QByteArray &b) { patch32(b, pe.firstImage + 4, 100000); }) << 1 << false;
        // The header's height covers the pixels and the mask, so 2 * 255 claims 255 rows where 32
        // are stored.
        QTest::newRow("image claims more rows than it holds")
            << changed([&](QByteArray &b) { patch32(b, pe.firstImage + 8, 2 * 255); }) << 1
            << false;
        QTest::newRow("image of 3 bits")
            << changed([&](QByteArray &b) { patch16(b, pe.firstImage + 14, 3); }) << 1 << false;

        // The rows below put these bytes in place of the program before changing them.
        const QByteArray ico = TestIcons::iconFile({image(32, 32, 1)});
        // A table of 1000 entries would take 6 + 1000 * 16 = 16006 bytes, more than the file has,
        // and the file then counts as holding no icon.
        QTest::newRow("icon file claims 1000 images") << changed([&](QByteArray &b) {
            b = ico;
            patch16(b, 4, 1000);
        }) << 0 << false;
        // The entry starts at byte 6 and keeps the image's offset at 12 and its size at 8. The
        // entry itself is whole, so the icon is counted, but its data cannot be reached.
        QTest::newRow("icon image beyond the end") << changed([&](QByteArray &b) {
            b = ico;
            patch32(b, 6 + 12, 0x7ffffff0u);
        }) << 1 << false;
        QTest::newRow("icon image of 4 GB") << changed([&](QByteArray &b) {
            b = ico;
            patch32(b, 6 + 8, 0xffffffffu);
        }) << 1 << false;
        // Offset 2 holds the file type: 1 for icons, 2 for cursors, which otherwise share the
        // layout.
        QTest::newRow("cursor file") << changed([&](QByteArray &b) {
            b = ico;
            patch16(b, 2, 2);
        }) << 0 << false;
    }

    void damaged()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QFETCH(bool, readable);
        const Source source(file);
        QCOMPARE(source.icons.count(), count);
        // An icon is asked for just when one is listed; reading index 0 of an empty source is
        // covered by counts().
        if (count > 0)
            QCOMPARE(source.icons.image(0).has_value(), readable);
    }

    // A file cut at any length is read without a fault.
    void everyTruncation()
    {
        // There is nothing to compare: the test passes if no cut makes the reader crash or throw.
        // The results of image() are dropped on purpose.
        const QByteArray whole = TestIcons::program(numberedGroups(3), Machine::Pe64).bytes;
        // Cuts at each byte of the first 1024, where the headers are, then at every 13th to save
        // time. An odd step makes the later cuts fall at varying alignments.
        for (qsizetype length = 0; length < whole.size(); length += length < 1024 ? 1 : 13) {
            const Source source(whole.left(length));
            for (int i = 0; i < source.icons.count(); ++i)
                source.icons.image(i);
        }
    }

    // Opens real paths instead of memory. A path that does not exist throws, while one that exists
    // but is not a regular file gives a source with no icons.
    void fileOnDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prog.exe"));
        QVERIFY(TestIcons::save(path, TestIcons::program(numberedGroups(3)).bytes));
        const IconSource icons = IconSource::open(path);
        QCOMPARE(icons.count(), 3);
        // Icon 2 of the numbered groups shows its 32 x 32 image, seed 100 + 2.
        QVERIFY(TestIcons::samePicture(icons.image(2)->picture,
                                       TestIcons::picture(image(32, 32, 102))));
        QVERIFY_THROWS_EXCEPTION(InOutError,
                                 IconSource::open(dir.filePath(QStringLiteral("none"))));
        // A FIFO or a folder is no icon file, and opening one does not wait for a writer.
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(IconSource::open(fifo).count(), 0);
        QCOMPARE(IconSource::open(dir.path()).count(), 0);
    }

    // Saves the same twelve icons in the three formats into one folder, with obstacles placed
    // first where two of the files will go.
    void saveAll()
    {
        QTemporaryDir dir;
        const Source source(TestIcons::program(numberedGroups(12)).bytes);
        const QString prefix = dir.filePath(QStringLiteral("ico"));
        // An old file is replaced whole; a link in the way is replaced, not written through.
        QVERIFY(TestIcons::save(prefix + QStringLiteral("1.ico"), QByteArray(100000, 'x')));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        QVERIFY(TestIcons::save(outside, "keep"));
        QVERIFY(QFile::link(outside, prefix + QStringLiteral("2.ico")));

        // Saves twelve icons, numbered from 0 with no padding, so the last is ico11.ico.
        QCOMPARE(IconExport::saveAll(source.icons, prefix, IconExport::Format::Icon).saved, 12);
        QStringList expected;
        for (int i = 0; i < 12; ++i)
            expected << QStringLiteral("ico%1.ico").arg(i);
        expected << QStringLiteral("outside");
        expected.sort();
        // Comparing the whole listing also shows that no temporary file is left over. Both lists
        // are in character order, where ico10 comes before ico2.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name), expected);
        for (int i = 0; i < 12; ++i) {
            QImageReader reader(prefix + QString::number(i) + QStringLiteral(".ico"), "ico");
            QVERIFY(
                TestIcons::samePicture(reader.read(), TestIcons::picture(image(32, 32, 100 + i))));
        }
        QVERIFY(!QFileInfo(prefix + QStringLiteral("2.ico")).isSymLink());
        // The link's old target must keep its content, which shows that the save did not follow
        // the link.
        QFile kept(outside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));

        QCOMPARE(IconExport::saveAll(source.icons, prefix, IconExport::Format::Bitmap).saved, 12);
        QVERIFY(TestIcons::samePicture(QImage(prefix + QStringLiteral("11.bmp"), "bmp"),
                                       onWhite(TestIcons::picture(image(32, 32, 111)))));

        // The prefix lies in a folder that does not exist, and saveAll throws instead of making it
        // or returning a count of zero.
        QVERIFY_THROWS_EXCEPTION(IconExport::SaveError,
                                 IconExport::saveAll(source.icons,
                                                     dir.filePath(QStringLiteral("no/ico")),
                                                     IconExport::Format::Icon));

        // Every size of every icon as a PNG with its alpha.
        const IconExport::SavedAll pngs = IconExport::saveAll(
            source.icons, dir.filePath(QStringLiteral("p")), IconExport::Format::Png);
        // Counts icons, not files: each icon has two sizes, so twelve icons give 24 PNG files.
        QCOMPARE(pngs.saved, 12);
        QVERIFY(TestIcons::samePicture(QImage(dir.filePath(QStringLiteral("p11-32x32.png"))),
                                       TestIcons::picture(image(32, 32, 111))));
        QVERIFY(TestIcons::samePicture(QImage(dir.filePath(QStringLiteral("p11-16x16.png"))),
                                       TestIcons::picture(image(16, 32, 11))));
    }

    // The message names the cause, not a missing file.
    void saveFailureNamesTheCause_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cause");
        // The parent folder is missing, so the message must name the folder as the cause.
        QTest::newRow("missing folder") << "/no/such/folder/x.ico"
                                        << "la carpeta no existe";
        // Refused even to root.
        QTest::newRow("unwritable folder") << "/sys/kernel/x.ico"
                                           << "no hay permiso para escribir en esa carpeta";
        QTest::newRow("folder in the way") << "/tmp"
                                           << "ya hay una carpeta con ese nombre";
    }

    // Saves one good icon to a path that must fail and compares the whole message, path and cause
    // included.
    void saveFailureNamesTheCause()
    {
        QFETCH(QString, path);
        QFETCH(QString, cause);
        // A system may lack the folder a row relies on, and the cause would then be a different
        // one. The missing-folder row is let through, since that is what it tests.
        if (!QFileInfo(QFileInfo(path).path()).isDir() && cause != "la carpeta no existe")
            QSKIP("no such folder here");
        const Source source(TestIcons::program(numberedGroups(1)).bytes);
        try {
            IconExport::save(*source.icons.image(0), path, IconExport::Format::Icon);
            QFAIL("saved");
        } catch (const KorError &error) {
            QCOMPARE(error.message(), "No se ha podido guardar " + path + ": " + cause);
        }
    }

    // `typed` is the path as entered and `saved` the path expected after the format's extension is
    // considered.
    void extensionFromTheFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("saved");
        QTest::newRow("icon") << "/t/uno" << int(IconExport::Format::Icon) << "/t/uno.ico";
        QTest::newRow("bitmap") << "/t/uno" << int(IconExport::Format::Bitmap) << "/t/uno.bmp";
        // The dot already typed is used, so the result is not "uno..ico".
        QTest::newRow("trailing dot") << "/t/uno." << int(IconExport::Format::Icon) << "/t/uno.ico";
        // An extension that is already there is kept even when it does not match the format.
        QTest::newRow("own extension")
            << "/t/uno.png" << int(IconExport::Format::Icon) << "/t/uno.png";
        // A dot in the folder's name must not be taken for the file's extension.
        QTest::newRow("dotted folder")
            << "/t.d/uno" << int(IconExport::Format::Icon) << "/t.d/uno.ico";
    }

    void extensionFromTheFilter()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, saved);
        QCOMPARE(IconExport::withExtension(typed, IconExport::Format(format)), saved);
    }

    // An icon that cannot be read keeps its number and the others are still saved.
    void saveAllSkipsBrokenIcon()
    {
        QList<Group> groups = numberedGroups(3);
        // With a single image in the group there is no other size to fall back on, so damaging it
        // makes the whole icon unreadable.
        groups[1].images = {Image{32, 32, 32, false, 7}};
        TestIcons::Program pe = TestIcons::program(groups);
        QByteArray bytes = pe.bytes;
        // The second group's only image follows the first group's resources.
        const QByteArray second = TestIcons::imageData(groups[1].images.first());
        const qsizetype at = bytes.indexOf(second);
        QVERIFY(at > 0);
        // Offset 4 of the image is its width. A width of 5000 needs far more data than a 32 x 32
        // image holds.
        patch32(bytes, at + 4, 5000);
        const Source source(bytes);
        QTemporaryDir dir;
        const IconExport::SavedAll result = IconExport::saveAll(
            source.icons, dir.filePath(QStringLiteral("i")), IconExport::Format::Icon);
        // The unreadable icon is reported by its index. `limited` stays false because the cause is
        // damage and not the work budget.
        QCOMPARE(result.saved, 2);
        QCOMPARE(result.unreadable, QList<int>{1});
        QVERIFY(!result.limited);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("i0.ico"), QStringLiteral("i2.ico")}));
    }

    // Images are refused by the memory their picture takes, not by a side of 256.
    void largeImages_data()
    {
        // An icon entry has one byte for each side, so sizes such as 300 have to come from the
        // image's own header.
        QTest::addColumn<Image>("written");
        QTest::addColumn<bool>("readable");
        QTest::newRow("194 x 313, 32 bits") << Image{194, 313, 32, false, 1} << true;
        QTest::newRow("300 x 300, 8 bits") << Image{300, 300, 8, false, 2} << true;
        QTest::newRow("512 x 512 PNG") << Image{512, 512, 32, true, 3} << true;
        // The picture takes 4 bytes a pixel once decoded: 2048 * 2048 * 4 = 16777216 bytes,
        // exactly 16 MiB. One column more makes 16785408 and is refused, although at one bit a
        // pixel the stored data is small.
        QTest::newRow("2048 x 2048, 1 bit") << Image{2048, 2048, 1, false, 4} << true;
        QTest::newRow("2049 x 2048, 1 bit") << Image{2049, 2048, 1, false, 5} << false;
    }

    void largeImages()
    {
        QFETCH(Image, written);
        QFETCH(bool, readable);
        const Source source(TestIcons::program({Group{{written}, {}, 1}}).bytes);
        const std::optional<IconImage> icon = source.icons.image(0);
        // An image over the limit gives an empty result, and the checks below need a picture, so
        // that row ends here.
        QCOMPARE(icon.has_value(), readable);
        if (!readable)
            return;
        QVERIFY(TestIcons::samePicture(icon->picture, TestIcons::picture(written)));
        QCOMPARE(icon->iconFile.mid(22), TestIcons::imageData(written));
    }

    void hugePngHeaderIsRefused()
    {
        QByteArray png = TestIcons::imageData(image(32, 32, 1, true));
        // A PNG has its width at byte 16 and its height at byte 20, both big-endian, which is why
        // patch32 does not serve here. A picture of this size would need 30000 * 30000 * 4 bytes,
        // about 3.6 GB.
        qToBigEndian<quint32>(30000, png.data() + 16);
        qToBigEndian<quint32>(30000, png.data() + 20);
        const Source source(TestIcons::program({Group{{image(32, 32, 1, true)}, {}, 1}}).bytes);
        QByteArray bytes = source.bytes;
        const qsizetype at = bytes.indexOf(TestIcons::imageData(image(32, 32, 1, true)));
        // The replacement is as long as what it replaces, so the offsets in the resource directory
        // still hold.
        bytes.replace(at, png.size(), png);
        QVERIFY(!Source(bytes).icons.image(0));
    }

    // Every size of a group once, the one with most colours, smallest first.
    void everySize()
    {
        // Two of the five images are 32 x 32, so four sizes are expected.
        const QList<Image> images = {image(32, 8, 1), image(16, 4, 2), image(48, 32, 3),
                                     image(32, 32, 4), Image{256, 256, 32, true, 5}};
        const Source source(TestIcons::program({Group{images, {}, 1}}).bytes);
        const QList<IconImage> all = source.icons.images(0);
        QCOMPARE(all.size(), 4);
        // Indexes into `images` by rising size: 16, then 32 in its 32-bit form (index 3, not 0),
        // 48 and 256.
        const QList<int> expected = {1, 3, 2, 4};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(TestIcons::samePicture(all.at(i).picture,
                                            TestIcons::picture(images.at(expected.at(i)))),
                     qPrintable(QString::number(i)));
    }

    // What one file may cost: past a limit, the icons read as unreadable and the source says so.
    void budget_data()
    {
        // `listed` is what count() must give and `readable` how many of those icons decode before
        // a limit is reached.
        QTest::addColumn<WorkBudget::Limits>("limits");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("readable");
        // Sets three of the limits and leaves the others at their defaults.
        const auto limits = [](int icons, quint64 entries, quint64 decoded) {
            WorkBudget::Limits l;
            l.icons = icons;
            l.entries = entries;
            l.decodedBytes = decoded;
            return l;
        };
        // Each icon: the languages of the group and of its two images, and its two entries.
        QTest::newRow("within") << WorkBudget::Limits() << 10 << 10;
        QTest::newRow("icons listed") << limits(4, 1000, 1 << 20) << 4 << 4;
        // An icon costs 1 + 2 + 2 = 5 entries, so 17 pay for three icons and leave 2, too few for
        // a fourth. The count stays at 10 because listing is not held back by this limit.
        QTest::newRow("entries") << limits(100, 3 * 5 + 2, 1 << 20) << 10 << 3;
        // A 32 x 32 picture takes 4096 bytes, so the limit of 12288 is used up exactly by three.
        // Reaching a limit is allowed; going past it is not.
        QTest::newRow("decoded") << limits(100, 1000, 3 * 32 * 32 * 4) << 10 << 3;
    }

    void budget()
    {
        QFETCH(WorkBudget::Limits, limits);
        QFETCH(int, listed);
        QFETCH(int, readable);
        const QByteArray bytes = TestIcons::program(numberedGroups(10)).bytes;
        const IconSource source(std::make_unique<MemoryBytes>(bytes), limits);
        QCOMPARE(source.count(), listed);
        int read = 0;
        // Icons are read in order from one source, so the cost adds up from one call to the next.
        for (int i = 0; i < source.count(); ++i)
            read += source.image(i) ? 1 : 0;
        QCOMPARE(read, readable);
        // In each row where fewer than ten icons can be read the source must say it was limited,
        // also when the shortfall comes from the listing itself.
        QCOMPARE(source.limited(), readable < 10);
    }

    // Bytes saved count too: saving stops, with the limit told, before the file is exceeded.
    void writtenBudget()
    {
        WorkBudget::Limits limits;
        // Such a file takes 22 + 40 + 4096 + 128 = 4286 bytes, so two make 8572 and fit in 8600,
        // while a third would not.
        limits.writtenBytes = 2 * 4300; // two icon files of a 32 x 32 image
        const QByteArray bytes = TestIcons::program(numberedGroups(5)).bytes;
        const IconSource source(std::make_unique<MemoryBytes>(bytes), limits);
        QTemporaryDir dir;
        const IconExport::SavedAll result = IconExport::saveAll(
            source, dir.filePath(QStringLiteral("i")), IconExport::Format::Icon);
        QVERIFY(result.limited);
        QCOMPARE(result.saved, 2);
        // The file that would pass the limit must not be left behind, not even in part.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // Many groups sharing one long table cost their entries, not groups times entries.
    void sharedGroupTable()
    {
        constexpr int groups = 1000;
        // The first group's table has 1000 entries; the other 999 groups start with one image each
        // and are redirected below.
        QList<Group> list{Group{QList<Image>(groups, Image{1, 1, 1, false, 0}), {}, 1}};
        for (int i = 1; i < groups; ++i)
            list.append(Group{{Image{1, 1, 1, false, i}}, {}, quint16(i + 1)});
        const TestIcons::Program pe = TestIcons::program(list);
        QByteArray bytes = pe.bytes;
        const quint32 first =
            qFromLittleEndian<quint32>(bytes.constData() + pe.groupDirectory + 20);
        // Group i's entry follows the 16-byte directory header at i * 8, with its target 4 bytes
        // in. Giving each the first group's target makes 1000 groups lead to one table of 1000
        // entries, a million entries if each group read it in full.
        for (int i = 1; i < groups; ++i)
            patch32(bytes, pe.groupDirectory + 16 + i * 8 + 4, first);
        const Source source(bytes);
        QCOMPARE(source.icons.count(), groups);
        int read = 0;
        for (int i = 0; i < groups; ++i)
            read += source.icons.image(i) ? 1 : 0;
        // The entry limit must stop the reading before half the groups are done, yet leave room
        // for more than 100 of them, so that ordinary files are not cut short.
        QVERIFY2(read < groups / 2, qPrintable(QString::number(read)));
        QVERIFY(read > 100);
        QVERIFY(source.icons.limited());
    }

    // The whole icon: every image in the directory's order, depths told apart, written back as
    // one icon file that holds them all; a directory that lists too many is cut.
    void wholeGroup()
    {
        // Sizes and depths are out of order and one image is a PNG, so sorting, or dropping the
        // second 32 x 32 image as images() does, would show.
        const QList<Image> images{image(16, 8, 1), image(32, 32, 2), image(32, 4, 3),
                                  image(48, 32, 4, true)};
        const Source source(TestIcons::program({Group{images, {}, 1}}).bytes);
        const QList<IconImage> group = source.icons.group(0);
        QCOMPARE(group.size(), 4);
        QList<int> depths;
        for (const IconImage &icon : group)
            depths << icon.bitCount;
        QCOMPARE(depths, (QList<int>{8, 32, 4, 32}));
        QBuffer file;
        // The group is written to one file and read back by Qt's reader, which must find the four
        // images in the same order.
        file.setData(IconExport::groupFile(group));
        file.open(QIODevice::ReadOnly);
        QImageReader reader(&file, "ico");
        QCOMPARE(reader.imageCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(reader.jumpToImage(i));
            QVERIFY2(TestIcons::samePicture(reader.read(), TestIcons::picture(images.at(i))),
                     qPrintable(QString::number(i)));
        }

        // A hundred equal images, more than the cap, so the list must end at exactly
        // IconSource::groupImages.
        const Source many(
            TestIcons::program({Group{QList<Image>(100, image(1, 32, 5)), {}, 1}}).bytes);
        QCOMPARE(many.icons.group(0).size(), IconSource::groupImages);
        // This source has one icon, so index 1 is past the end and gives an empty list.
        QVERIFY(source.icons.group(1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIconSource)
#include "tst_iconsource.moc"
