/*
 * Exercises cutting a file into numbered pieces, with a .crc checksum and a .kvt index beside
 * them, and joining those pieces back. Table-driven tests pin the pure rules for names, sizes and
 * the text of both side files, while the larger tests run SplitEngine and then JoinEngine in a
 * temporary folder and compare what is left on the disk. The engines need a fixed order:
 * construct, set options such as setReplaceExisting, setExpected or setResume, call run(), then
 * read the results. Expected failures arrive as KorError and are compared as text through errorOf.
 * Tests share no files; the default locale set at the start is their common state.
 */
#include "common/KorError.h"
#include "splitter/Crc32.h"
#include "splitter/CrcFile.h"
#include "splitter/FileCheck.h"
#include "splitter/FileHandle.h"
#include "splitter/ForeignSet.h"
#include "splitter/IndexFile.h"
#include "splitter/JoinEngine.h"
#include "splitter/PieceNaming.h"
#include "splitter/PieceSet.h"
#include "splitter/PieceSize.h"
#include "splitter/ProgressScale.h"
#include "splitter/RangeCopier.h"
#include "splitter/SplitEngine.h"

#include "SplitterFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Sizes = QList<qint64>;

namespace {

// Turns a thrown KorError into text such as "(InOutError) File not found", so that one QCOMPARE
// checks both class and message. An empty result means the body finished without throwing; an
// exception of another type is not caught here and goes on to the test framework.
QString errorOf(const std::function<void()> &body)
{
    try {
        body();
    } catch (const KorError &error) {
        return QStringLiteral("(%1) %2").arg(error.className(), error.message());
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the slot of the same name without that ending then runs once per row, reading its columns
// with QFETCH. A column name or type that differs between the two makes the fetch fail at run
// time, not at compile time.
class TestSplitEngine : public QObject
{
    Q_OBJECT

    QString path(const QTemporaryDir &dir, const QString &name) { return dir.filePath(name); }

private slots:
    // Qt Test calls this once before the other slots, so the whole run has Spanish as its default
    // locale whatever the machine uses. Byte counts in the expected messages below are still plain
    // digits, such as 3145733, without group separators.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // Numbers below 10 get two zeros in front and larger ones a single zero, so the suffix grows
    // from three digits to four at 100 and to five at 1000. Sorting names as text therefore does
    // not give piece order: ".0100" comes before ".011".
    void suffixes_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("first") << qint64(1) << ".001";
        QTest::newRow("ninth") << qint64(9) << ".009";
        QTest::newRow("tenth") << qint64(10) << ".010";
        QTest::newRow("99th") << qint64(99) << ".099";
        QTest::newRow("100th") << qint64(100) << ".0100";
        QTest::newRow("999th") << qint64(999) << ".0999";
        QTest::newRow("1000th") << qint64(1000) << ".01000";
        QTest::newRow("1001st") << qint64(1001) << ".01001";
    }

    void suffixes()
    {
        QFETCH(qint64, number);
        QFETCH(QString, suffix);
        QCOMPARE(PieceNaming::suffix(number), suffix);
        // The suffix is appended to the whole file name, extension included, so "datos.zip"
        // becomes "datos.zip.001" and not "datos.001".
        QCOMPARE(PieceNaming::pieceName(QStringLiteral("/d/datos.zip"), number),
                 QStringLiteral("/d/datos.zip") + suffix);
    }

    // Kilobytes count as 1000 bytes but megabytes as 1048576. The stride, which is the size a full
    // piece really gets, is the byte count rounded up to a multiple of 2048: 1400 KB is 1400000
    // bytes, or 683.6 blocks, so 684 * 2048 = 1400832.
    void pieceSizes_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("megabytes");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("stride");
        QTest::newRow("1400 KB") << qint64(1400) << false << qint64(1400000) << qint64(1400832);
        QTest::newRow("1000 MB") << qint64(1000) << true << qint64(1048576000)
                                 << qint64(1048576000);
        // The smallest request shows the rounding best: 1000 bytes asked for, 2048 written per
        // piece.
        QTest::newRow("1 KB") << qint64(1) << false << qint64(1000) << qint64(2048);
        // Values whose 32-bit product would wrap stay exact.
        QTest::newRow("2048 MB") << qint64(2048) << true << qint64(2147483648)
                                 << qint64(2147483648);
        // 2147483647 * 1048576 = 2251799812636672, which is already a multiple of 2048, so the
        // stride equals the byte count.
        QTest::newRow("max MB") << qint64(2147483647) << true << qint64(2251799812636672)
                                << qint64(2251799812636672);
        // Zero stays zero through both steps; the stride is not raised to a minimum of one block.
        QTest::newRow("zero") << qint64(0) << false << qint64(0) << qint64(0);
    }

    void pieceSizes()
    {
        QFETCH(qint64, value);
        QFETCH(bool, megabytes);
        QFETCH(qint64, bytes);
        QFETCH(qint64, stride);
        const qint64 got = PieceSize::bytes(value, megabytes ? PieceSize::Unit::Megabytes
                                                             : PieceSize::Unit::Kilobytes);
        QCOMPARE(got, bytes);
        QCOMPARE(PieceSize::stride(got), stride);
    }

    // The estimate is the whole quotient plus one, taken from the requested size and not from the
    // rounded stride. It can therefore exceed the real count: 2800000 / 1400000 + 1 gives 3, while
    // splitAndJoin below gets two pieces out of the same numbers.
    void estimates_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("estimate");
        QTest::newRow("example") << qint64(2800000) << qint64(1400000) << qint64(3);
        QTest::newRow("below 1000") << qint64(999) << qint64(1000) << qint64(1);
        QTest::newRow("empty") << qint64(0) << qint64(1400000) << qint64(1);
        // 5368709120 / 1048576000 is 5 with a remainder, so the estimate is 6, which is also what
        // splitBeyond4GiB really produces.
        QTest::newRow("5 GiB") << qint64(5368709120) << qint64(1048576000) << qint64(6);
        QTest::newRow("smaller than a piece") << qint64(5000) << qint64(1400000) << qint64(1);
    }

    void estimates()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, bytes);
        QFETCH(qint64, estimate);
        QCOMPARE(PieceSize::estimate(size, bytes), estimate);
    }

    // A 64-bit total has to fit a range counted in int. Totals up to 2147483647 pass unchanged;
    // 3000000000 is halved to 1500000000, and positions must be divided by the same factor, so
    // 1500000000 becomes 750000000 and the half-way point stays half-way.
    void progressScale_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::newRow("small") << qint64(3) << qint64(2) << 3 << 2;
        QTest::newRow("int max") << qint64(2147483647) << qint64(7) << 2147483647 << 7;
        QTest::newRow("3 GB half")
            << qint64(3000000000) << qint64(1500000000) << 1500000000 << 750000000;
        QTest::newRow("empty") << qint64(0) << qint64(0) << 0 << 0;
    }

    void progressScale()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, value);
        QFETCH(int, maximum);
        QFETCH(int, position);
        const ProgressScale scale(total);
        QCOMPARE(scale.maximum(), maximum);
        QCOMPARE(scale.position(value), position);
    }

    // The index starts with the number of pieces, followed by one size per line in piece order.
    // Each line ends in CR LF, the last one too, and a size beyond 32 bits is written in full.
    void indexText()
    {
        QCOMPARE(IndexFile::format({1400832, 1399168}), QByteArray("2\r\n1400832\r\n1399168\r\n"));
        QCOMPARE(IndexFile::format({5368709120LL}), QByteArray("1\r\n5368709120\r\n"));
    }

    void indexRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("2\r\n10\r\n20\r\n") << QStringList{"2", "10", "20"};
        QTest::newRow("LF, no last break")
            << QByteArray("2\n10\n20") << QStringList{"2", "10", "20"};
        // An empty line between two breaks counts as a line, but the final break does not open
        // another: the text gives two lines, not three. Dropping empty lines would shift the later
        // sizes to the wrong pieces.
        QTest::newRow("empty line kept") << QByteArray("1\r\n\r\n") << QStringList{"1", ""};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void indexRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        QVERIFY(SplitterFiles::write(dir.filePath("a.kvt"), bytes));
        QCOMPARE(IndexFile::read(dir.filePath("a.kvt")), lines);
    }

    // The column "line" picks both the call and the index position: 0 asks for the piece count,
    // and n asks for the size of piece n, since the sizes start right after the count.
    void indexErrors_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("count not a number")
            << QStringList{"dos", "1"} << 0 << "(ConvertError) 'dos' is not a valid integer value";
        QTest::newRow("size not a number")
            << QStringList{"1", "12a"} << 1 << "(ConvertError) '12a' is not a valid integer value";
        QTest::newRow("empty index")
            << QStringList{} << 0 << "(ListError) List index out of bounds (0)";
        QTest::newRow("size line missing")
            << QStringList{"2", "5"} << 2 << "(ListError) List index out of bounds (2)";
        // No set has fewer than one piece.
        QTest::newRow("negative count")
            << QStringList{"-2", "5"} << 0 << "(ConvertError) '-2' is not a valid integer value";
        QTest::newRow("zero count")
            << QStringList{"0"} << 0 << "(ConvertError) '0' is not a valid integer value";
        // A binary file picked as index: 40 characters at most, control characters as "?".
        QString binary = QStringLiteral("PK\x03\x04\tbinario\x1b[2J");
        binary += QString(5000, QChar(0x01));
        // The part kept is "PK", three control characters, "binario", an escape character and
        // "[2J", 16 characters in all. Cutting at 40 leaves room for 24 more question marks out of
        // the 5000 that follow.
        QTest::newRow("binary count") << QStringList{binary} << 0
                                      << "(ConvertError) 'PK???binario?[2J" + QString(24, '?') +
                                             "' is not a valid integer value";
        // The cut applies to ordinary characters as well: 300 nines are quoted as 40.
        QTest::newRow("long size line")
            << QStringList{"1", QString(300, '9')} << 1
            << QString("(ConvertError) '" + QString(40, '9') + "' is not a valid integer value");
    }

    void indexErrors()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, line);
        QFETCH(QString, error);
        QCOMPARE(errorOf([&] {
                     // The returned numbers are ignored because these rows expect a throw. If
                     // neither call threw, errorOf would return an empty string and the comparison
                     // would fail.
                     if (line == 0)
                         IndexFile::count(lines);
                     else
                         IndexFile::size(lines, line);
                 }),
                 error);
    }

    // Every split is checked piece by piece, by its index, and by joining it back.
    void splitAndJoin_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("pieceBytes");
        QTest::addColumn<Sizes>("pieces");
        // 1400000 rounds up to a stride of 1400832, and the last piece takes the rest: 2800000 -
        // 1400832 = 1399168.
        QTest::newRow("example") << qint64(2800000) << qint64(1400000) << Sizes{1400832, 1399168};
        // An empty source still gives one piece, of zero bytes, so the set has a first piece and
        // an index with a count of one.
        QTest::newRow("empty") << qint64(0) << qint64(1400000) << Sizes{0};
        QTest::newRow("below 1000") << qint64(999) << qint64(1400000) << Sizes{999};
        // A source that ends exactly on a piece boundary gets no empty piece after it.
        QTest::newRow("exact multiple")
            << qint64(2 * 1048576) << qint64(1048576) << Sizes{1048576, 1048576};
        QTest::newRow("one byte over") << qint64(1048577) << qint64(1048576) << Sizes{1048576, 1};
        // The stride of 2048 gives 2048 + 2048 + 904 = 5000.
        QTest::newRow("1 KB pieces") << qint64(5000) << qint64(1000) << Sizes{2048, 2048, 904};
    }

    void splitAndJoin()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, pieceBytes);
        QFETCH(Sizes, pieces);
        QTemporaryDir dir;
        // The split writes to a folder apart from the source, so that counting the folder's files
        // at the end covers only what the split made.
        QVERIFY(QDir(dir.path()).mkdir("out"));
        const QString source = dir.filePath("datos.zip");
        QVERIFY(SplitterFiles::make(source, size));
        const QString base = dir.filePath("out/datos.zip");

        SplitEngine split(source, base, pieceBytes);
        QList<int> reported;
        // The split reports pieces by number, from 1. JoinEngine reports list positions from 0, as
        // resumedJoin shows.
        QVERIFY(split.run([&](int n) { reported.append(n); }));
        QCOMPARE(split.pieceSizes(), pieces);
        QCOMPARE(split.bytesLeft(), 0);
        QStringList paths;
        for (int n = 1; n <= pieces.size(); ++n) {
            // value() returns 0 for a position that does not exist, so a missing report fails this
            // comparison instead of tripping an out-of-range assertion.
            QCOMPARE(reported.value(n - 1), n);
            paths.append(PieceNaming::pieceName(base, n));
            QCOMPARE(FileHandle::sizeOf(paths.last()), pieces.at(n - 1));
        }
        // A piece beyond the expected last one would be taken for part of the set by a reader that
        // goes by file names.
        QVERIFY(!QFileInfo::exists(PieceNaming::pieceName(base, pieces.size() + 1)));
        QCOMPARE(SplitterFiles::read(base + ".kvt"), IndexFile::format(pieces));
        // The checksum is worked out again by the test's own helper, not by Crc32. The padding
        // matters: a CRC with leading zeros must still be written as eight upper-case digits.
        const QByteArray crc =
            QByteArray::number(SplitterFiles::crc32(SplitterFiles::read(source)), 16)
                .rightJustified(8, '0')
                .toUpper();
        QCOMPARE(SplitterFiles::read(base + ".crc"),
                 "filename=datos.zip\r\nsize=" + QByteArray::number(size) + "\r\ncrc32=" + crc +
                     "\r\n");
        // The pieces, the checksum and the index, nothing left over from writing them.
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files).size(), pieces.size() + 2);

        const QString joined = dir.filePath("joined");
        JoinEngine join(paths, joined);
        // The expected checksum has to be set before run(). The path passed with it is the name
        // that a mismatch message quotes.
        join.setExpected(*CrcFile::read(base + ".crc"), base + ".crc");
        QVERIFY(join.run());
        QCOMPARE(join.checksumProblem(), QString());
        QVERIFY(SplitterFiles::same(source, joined));
    }

    // A piece of the right size whose bytes changed: the joined file is named as wrong and
    // never takes the real name; a good file already there stays as it was.
    void joinCheckedAgainstTheChecksum_data()
    {
        QTest::addColumn<bool>("targetThere");
        QTest::newRow("no file of that name") << false;
        QTest::newRow("the good file there") << true;
    }

    // The source of 3 * 1048576 + 5 bytes gives four pieces, the last one of 5 bytes. One piece is
    // damaged, the set is joined, and then the name of the result, the message and the old target
    // are checked. A second join repeats the mismatch.
    void joinCheckedAgainstTheChecksum()
    {
        QFETCH(bool, targetThere);
        QTemporaryDir dir;
        const QString source = dir.filePath("datos.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576 + 5));
        QVERIFY(SplitEngine(source, source, 1048576).run());
        QByteArray piece = SplitterFiles::read(source + ".002");
        // Flipping one bit keeps the piece's length, so comparing sizes cannot notice it and only
        // the checksum can.
        piece[1000] = char(piece[1000] ^ 1);
        QVERIFY(SplitterFiles::write(source + ".002", piece));
        const QString joined = dir.filePath("unido.bin");
        struct stat before
        {
        };
        if (targetThere) {
            // A hard link makes the target a good copy that shares the source's inode. If the join
            // replaced the target, even with equal bytes, the inode compared further down would
            // differ.
            QCOMPARE(::link(qPrintable(source), qPrintable(joined)), 0);
            QCOMPARE(::stat(qPrintable(joined), &before), 0);
        }
        JoinEngine join({source + ".001", source + ".002", source + ".003", source + ".004"},
                        joined);
        // Replacing is allowed here on purpose: even with that permission, a result that fails its
        // checksum must not displace the good file.
        join.setReplaceExisting(targetThere);
        const CrcFile expected = *CrcFile::read(source + ".crc");
        join.setExpected(expected, source + ".crc");
        // A mismatch is not a failed run: run() returns true, and the verdict has to be read from
        // checksumProblem() and keptAside().
        QVERIFY(join.run());
        const QString aside = joined + ".no-coincide";
        QCOMPARE(join.keptAside(), aside);
        const quint32 got = SplitterFiles::crc32(SplitterFiles::read(aside));
        const QString what = targetThere ? joined + " sigue como estaba."
                                         : "No se le ha dado el nombre " + joined + ".";
        // The five values go into a single arg() call, which fills the placeholders in one pass.
        // With chained calls, a path that itself contains "%1" would be filled in again.
        QCOMPARE(join.checksumProblem(),
                 QStringLiteral("ERROR: el archivo pegado %1 no coincide con %2 (CRC32 %3, se "
                                "esperaba %4). %5 Los trozos no se borran.")
                     .arg(aside, source + ".crc", crcText(got), crcText(expected.crc), what));
        if (targetThere) {
            struct stat after
            {
            };
            QCOMPARE(::stat(qPrintable(joined), &after), 0);
            QCOMPARE(after.st_ino, before.st_ino);
            QVERIFY(SplitterFiles::same(source, joined));
        } else {
            QVERIFY(!FileCheck::entryExists(joined));
        }
        // A second mismatch finds the first one's name taken.
        JoinEngine again({source + ".001"}, joined);
        again.setExpected(expected, source + ".crc");
        QVERIFY(again.run());
        QCOMPARE(again.keptAside(), joined + ".no-coincide-2");
        QVERIFY(again.checksumProblem().contains(
            QStringLiteral("(1048576 bytes, se esperaban 3145733)")));
        // The first rejected file must survive the second mismatch, which is why the second one is
        // numbered.
        QCOMPARE(SplitterFiles::crc32(SplitterFiles::read(aside)), got);
    }

    // Bytes that change while they are copied: whatever the files end up holding, the .crc a
    // split writes describes its pieces, and a join's verdict is the truth about the file it
    // wrote. A writer flips one byte of the input all along.
    void checksumIsOfTheBytesWritten_data()
    {
        QTest::addColumn<bool>("joining");
        QTest::newRow("split") << false;
        QTest::newRow("join") << true;
    }

    // The 24 MB source makes three pieces of 8 MB. For 20 rounds one byte keeps changing while an
    // engine reads it, and each round compares what the engine claims with what the disk holds. A
    // sum taken in a separate pass from the copy would sooner or later disagree.
    void checksumIsOfTheBytesWritten()
    {
        QFETCH(bool, joining);
        QTemporaryDir dir;
        const QString source = dir.filePath("vivo.bin");
        constexpr qint64 size = 24 * 1048576;
        QVERIFY(SplitterFiles::make(source, size));
        // Size and checksum are recorded before the writer starts, so they describe the
        // undisturbed source.
        const CrcFile original{"vivo.bin", size, SplitterFiles::crc32(SplitterFiles::read(source))};
        QVERIFY(QDir(dir.path()).mkdir("trozos"));
        const QString base = dir.filePath("trozos/vivo.bin");
        const QStringList pieces{base + ".001", base + ".002", base + ".003"};
        if (joining)
            QVERIFY(SplitEngine(source, base, 8 * 1048576).run());
        // A byte of what is read, flipped between its own value and another, so that a sum and
        // a copy that read it at different moments disagree about half the time.
        const QString changing = joining ? pieces.at(1) : source;
        // Both positions are the same byte of the data: offset 12 MB + 17 of the source lies in
        // the second piece, which starts at 8 MB, at offset 4 MB + 17.
        const qint64 at = joining ? 4 * 1048576 + 17 : 12 * 1048576 + 17;
        const unsigned char own = SplitterFiles::read(changing).at(at);
        const int fd = ::open(qPrintable(changing), O_WRONLY);
        QVERIFY(fd >= 0);
        std::atomic<bool> done{false};
        // Even turns write the byte's own value and odd turns the value with its lowest bit
        // flipped. pwrite takes the position explicitly, so the loop never has to seek, and the
        // file's length does not change.
        std::thread writer([&] {
            for (unsigned flips = 0; !done; ++flips) {
                const unsigned char value = flips % 2 ? own ^ 1 : own;
                ::pwrite(fd, &value, 1, at);
            }
        });
        // Clashes are added up over the rounds and compared at the end, once the writer has
        // stopped.
        int disagreements = 0;
        for (int round = 0; round < 20; ++round) {
            if (joining) {
                // A new target name per round means that no permission to replace is needed.
                const QString joined = dir.filePath(QStringLiteral("unido%1").arg(round));
                JoinEngine join(pieces, joined);
                join.setExpected(original, base + ".crc");
                QVERIFY(join.run());
                const QString written = join.keptAside().isEmpty() ? joined : join.keptAside();
                // Either outcome is acceptable as long as it is true. A clash is a good file
                // reported as wrong or a bad one reported as good; the two booleans differ in both
                // cases and add 1.
                const bool matches =
                    SplitterFiles::crc32(SplitterFiles::read(written)) == original.crc;
                disagreements += matches != join.checksumProblem().isEmpty();
                QFile::remove(written);
            } else {
                SplitEngine split(source, base, 8 * 1048576);
                // From the second round on, the pieces, checksum and index of the round before are
                // in the way.
                split.setReplaceExisting(true);
                QVERIFY(split.run());
                // The pieces are no longer changing when they are read here, because in this row
                // the writer touches only the source. Their joined bytes are therefore exactly
                // what the .crc has to describe.
                QByteArray all;
                for (const QString &piece : pieces)
                    all += SplitterFiles::read(piece);
                disagreements +=
                    CrcFile::read(base + ".crc")->crc != SplitterFiles::crc32(all) ? 1 : 0;
            }
        }
        // The flag must be set before join(), or the writer would loop forever. The descriptor is
        // closed last, since the writer uses it until it ends.
        done = true;
        writer.join();
        ::close(fd);
        QCOMPARE(disagreements, 0);
    }

    // Every length and alignment around the 16-, 64- and 256-byte steps of the fast paths.
    void crc32_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        for (const int length : {0,   1,   15,  16,  17,  63,  64,  65,  79,        80,
                                 127, 128, 129, 447, 448, 449, 703, 704, 4096 + 13, 100000 + 5})
            for (const int offset : {0, 3})
                QTest::addRow("%d at %d", length, offset) << offset << length;
    }

    void crc32()
    {
        QFETCH(int, offset);
        QFETCH(int, length);
        QByteArray bytes(offset + length, Qt::Uninitialized);
        // Seeding with the length gives the same bytes on each run, so a failing row can be
        // repeated.
        std::mt19937 generator{unsigned(length)};
        for (char &c : bytes)
            c = char(generator());
        const QByteArray part = bytes.sliced(offset);
        const auto *data = reinterpret_cast<const unsigned char *>(part.constData());
        QCOMPARE(Crc32::update(0, data, std::size_t(length)), SplitterFiles::crc32(part));
        // Continued from a first half, as the pieces of a join are.
        const std::size_t half = std::size_t(length) / 2;
        // The result of the first call is the starting value of the second, and the two must add
        // up to the sum of the whole. Odd lengths give unequal halves, such as 8 and 9 bytes for
        // 17; length 0 makes two empty updates, which leave the sum at 0.
        QCOMPARE(
            Crc32::update(Crc32::update(0, data, half), data + half, std::size_t(length) - half),
            SplitterFiles::crc32(part));
    }

    // CBF43926 is the well-known CRC-32 check value for these nine digits. It ties the result to
    // the standard, where the other tests compare with a helper that could share a mistake.
    void checksumOfKnownBytes()
    {
        QTemporaryDir dir;
        QVERIFY(SplitterFiles::write(dir.filePath("nueve"), "123456789"));
        QVERIFY(SplitEngine(dir.filePath("nueve"), dir.filePath("nueve"), 1000).run());
        QCOMPARE(SplitterFiles::read(dir.filePath("nueve.crc")),
                 QByteArray("filename=nueve\r\nsize=9\r\ncrc32=CBF43926\r\n"));
    }

    void checksumFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("ours") << QByteArray("filename=a.zip\r\nsize=3\r\ncrc32=0000ABCD\r\n")
                              << true << "a.zip" << 0xABCDu;
        // Keys are matched in any letter case and blanks around the equals sign are dropped, but a
        // blank inside the name stays. Hex digits are accepted in either case.
        QTest::newRow("lower case, LF, spaces")
            << QByteArray("FileName = b c.iso\nSIZE=10\ncrc32=deadBEEF\n") << true << "b c.iso"
            << 0xDEADBEEFu;
        // The byte F1 followed by "o" is not valid UTF-8, so the name has to be read one byte per
        // character, where F1 is "ñ".
        QTest::newRow("single-byte name")
            << QByteArray("filename=a\xf1o.txt\r\nsize=1\r\ncrc32=00000001\r\n") << true
            << QStringLiteral("año.txt") << 1u;
        // In the rows marked invalid, the name and crc columns are fillers and are never compared.
        QTest::newRow("no crc") << QByteArray("filename=a\r\nsize=3\r\n") << false << "" << 0u;
        QTest::newRow("seven digits")
            << QByteArray("filename=a\r\nsize=3\r\ncrc32=1234567\r\n") << false << "" << 0u;
        // This value has the right length of eight, so it takes a check of the digits themselves,
        // and not of the length alone, to turn it down.
        QTest::newRow("not hex") << QByteArray("filename=a\r\nsize=3\r\ncrc32=1234567G\r\n")
                                 << false << "" << 0u;
        QTest::newRow("negative size")
            << QByteArray("filename=a\r\nsize=-3\r\ncrc32=12345678\r\n") << false << "" << 0u;
        QTest::newRow("no equals") << QByteArray("filename a\r\n") << false << "" << 0u;
    }

    void checksumFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QString, name);
        QFETCH(quint32, crc);
        const std::optional<CrcFile> file = CrcFile::parse(bytes);
        QCOMPARE(file.has_value(), valid);
        // Rows that are rejected have no value to look into; reading an empty optional would be
        // undefined behaviour.
        if (file) {
            QCOMPARE(file->fileName, name);
            QCOMPARE(file->crc, crc);
        }
    }

    // Pieces as other programs number them: three digits and more, or ours past 99. A higher
    // number past a missing one is a gap, not the end of the set.
    void foreignPieces()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("serie.iso");
        // These names are padded to three digits, so piece 100 is ".100", where PieceNaming would
        // write ".0100". The next piece, added below, uses the longer form, and the set must run
        // on across the change of style.
        for (int n = 1; n <= 100; ++n)
            QVERIFY(SplitterFiles::write(
                base + QStringLiteral(".%1").arg(n, 3, 10, QLatin1Char('0')), "x"));
        QVERIFY(SplitterFiles::write(base + ".0101", "x"));
        // A suffix that is not a number does not belong to the set and must neither be listed nor
        // counted as a gap.
        QVERIFY(SplitterFiles::write(base + ".iso", "otro archivo"));
        QString missing;
        QStringList pieces = ForeignSet::pieces(base + ".001", missing);
        QCOMPARE(missing, QString());
        QCOMPARE(pieces.size(), 101);
        // Positions start at 0, so position 99 holds piece 100.
        QCOMPARE(pieces.at(99), base + ".100");
        QCOMPARE(pieces.at(100), base + ".0101");
        QVERIFY(SplitterFiles::write(base + ".0103", "x"));
        pieces = ForeignSet::pieces(base + ".001", missing);
        // With 102 absent and 103 present, the call names the missing piece, without its folder,
        // and returns no pieces at all, so a caller cannot join a set with a hole in it.
        QCOMPARE(missing, QStringLiteral("serie.iso.102"));
        QCOMPARE(pieces, QStringList());
        QVERIFY(ForeignSet::isFirstPiece(base + ".001"));
        // A file called just ".001" has nothing in front of its number and so no name to give the
        // joined file.
        QVERIFY(!ForeignSet::isFirstPiece(dir.filePath(".001")));
    }

    // The name a checksum file gives is used only when it is one plain, visible name.
    void checksumNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("used");
        QTest::newRow("none") << QString() << "serie.iso";
        QTest::newRow("the set's") << "serie.iso"
                                   << "serie.iso";
        QTest::newRow("another plain name") << QStringLiteral("año nuevo.iso") << "año nuevo.iso";
        QTest::newRow("a path") << "../fuera"
                                << "serie.iso";
        QTest::newRow("hidden") << ".bashrc"
                                << "serie.iso";
        // U+202E makes the text after it display from right to left, so this name would look like
        // "fotoexe.jpg" although it ends in ".exe".
        QTest::newRow("turned around") << QStringLiteral("foto\u202Egpj.exe") << "serie.iso";
        QTest::newRow("control character") << "a\x1b[2Jb"
                                           << "serie.iso";
        QTest::newRow("blank at its end") << "serie.iso "
                                          << "serie.iso";
        // 256 characters is one more than the 255 bytes that Linux file systems usually allow for
        // a name.
        QTest::newRow("too long") << QString(256, 'a') << "serie.iso";
    }

    void checksumNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, used);
        const QString first = "/trozos/serie.iso.001";
        // An empty name in the table stands for having no checksum file, which is passed as an
        // empty optional and not as a file with an empty name.
        const std::optional<CrcFile> crc =
            name.isEmpty() ? std::nullopt : std::optional(CrcFile{name, 1, 0});
        QCOMPARE(ForeignSet::outputName(first, crc), used);
        const QString note = ForeignSet::nameNote(first, crc, "/trozos/serie.iso.crc");
        // There are three outcomes: silence when the name adds nothing new, a notice when another
        // plain name is taken over, and a notice that the set's own name is used when the given
        // one is refused.
        if (name.isEmpty() || name == "serie.iso")
            QCOMPARE(note, QString());
        else if (used == name)
            QCOMPARE(note, "/trozos/serie.iso.crc da al archivo pegado el nombre " + name +
                               ", no serie.iso.");
        else
            QVERIFY2(note.endsWith(", que no es un nombre normal y visible: se usa serie.iso."),
                     qPrintable(note));
        // The note quotes the refused name, so the characters that got it refused must not come
        // through. U+202E needs its own test because Unicode classes it as a format character, not
        // as a control character.
        for (const QChar c : note)
            QVERIFY(c.category() != QChar::Other_Control && c.unicode() != 0x202E);
    }

    // Pieces of 1000 MB from a sparse file of 5 GiB: sizes beyond 32 bits, marks in the data.
    void splitBeyond4GiB()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("grande.iso");
        const qint64 size = 5368709120LL;
        // The marks sit at the places where an offset is most easily wrong: the first byte, the
        // last byte of piece 1, the first byte of piece 2, a position past 4 GiB, and the last
        // byte of the file.
        const QList<qint64> marks{0, 1048575999, 1048576000, 4294967296LL + 7, size - 1};
        {
            FileHandle file = FileHandle::createExclusive(source, false);
            file.resize(size);
            for (const qint64 mark : marks)
                QCOMPARE(::pwrite(file.fd(), "K", 1, mark), 1);
            file.close();
        }
        const QString base = dir.filePath("grande.iso");
        SplitEngine split(source, base, PieceSize::bytes(1000, PieceSize::Unit::Megabytes));
        QVERIFY(split.run());
        // Five full pieces take 5242880000 bytes and leave 125829120 for the sixth.
        const Sizes expected{1048576000, 1048576000, 1048576000, 1048576000, 1048576000, 125829120};
        QCOMPARE(split.pieceSizes(), expected);
        QCOMPARE(SplitterFiles::read(base + ".kvt"),
                 QByteArray("6\r\n1048576000\r\n1048576000\r\n1048576000\r\n1048576000\r\n"
                            "1048576000\r\n125829120\r\n"));

        QStringList paths;
        for (int n = 1; n <= 6; ++n)
            paths.append(PieceNaming::pieceName(base, n));
        const QString joined = dir.filePath("joined.iso");
        QVERIFY(JoinEngine(paths, joined).run());
        QCOMPARE(FileHandle::sizeOf(joined), size);
        FileHandle file = FileHandle::openRead(joined);
        for (const qint64 mark : marks) {
            char c = 0;
            QCOMPARE(::pread(file.fd(), &c, 1, mark), 1);
            QCOMPARE(c, 'K');
        }
        // The variable starts at 1 so that the zero compared below must come from the file. The
        // position is the sixth byte of the fourth piece, where no mark was written.
        char c = 1;
        QCOMPARE(::pread(file.fd(), &c, 1, 3 * 1048576000LL + 5), 1);
        QCOMPARE(c, '\0');
        // Holes stay holes: the copies took no disk space for them.
        struct stat info;
        QCOMPARE(::fstat(file.fd(), &info), 0);
        // st_blocks counts units of 512 bytes whatever the block size of the file system. Less
        // than 64 MB in use for a file of 5 GiB shows that the holes were not filled in.
        QVERIFY(info.st_blocks * 512 < 64 * 1048576);
    }

    // Pieces on another file system than the source: the copy goes through the buffer.
    void acrossFileSystems()
    {
        QTemporaryDir dir;
        // /dev/shm is normally a file system in memory on Linux, so its device number differs from
        // that of the usual temporary folder. Where it is missing or the two match, the test is
        // skipped, because it would not cross file systems.
        QTemporaryDir memory(QStringLiteral("/dev/shm/kvx-splitter-XXXXXX"));
        struct stat a, b;
        if (!memory.isValid() || ::stat(qPrintable(dir.path()), &a) != 0 ||
            ::stat(qPrintable(memory.path()), &b) != 0 || a.st_dev == b.st_dev)
            QSKIP("no second file system at hand");
        const QString source = dir.filePath("datos.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576 + 77));
        const QString base = memory.filePath("datos.bin");
        SplitEngine split(source, base, 1048576);
        QVERIFY(split.run());
        QCOMPARE(split.pieceSizes(), (Sizes{1048576, 1048576, 1048576, 77}));
        QStringList paths;
        for (int n = 1; n <= 4; ++n)
            paths.append(PieceNaming::pieceName(base, n));
        QVERIFY(JoinEngine(paths, dir.filePath("unido")).run());
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido")));
    }

    // A source shorter than the range asked for (it shrank after it was sized) is an
    // input/output error, never a piece padded with zeros.
    void shortSource_data()
    {
        QTest::addColumn<bool>("endsInHole");
        QTest::addColumn<bool>("summed");
        QTest::newRow("data at the end") << false << false;
        QTest::newRow("hole at the end") << true << false;
        QTest::newRow("data at the end, summed, written behind") << false << true;
        QTest::newRow("hole at the end, summed, written behind") << true << true;
    }

    void shortSource()
    {
        QFETCH(bool, endsInHole);
        QFETCH(bool, summed);
        QTemporaryDir dir;
        const QString source = dir.filePath("corto");
        QVERIFY(SplitterFiles::make(source, 5000));
        // Growing the file from 5000 bytes to 1 MB without writing leaves a hole at its end, so
        // the copier meets the end of the file after a hole instead of after data.
        if (endsInHole)
            QVERIFY(QFile::resize(source, 1 << 20));
        FileHandle in = FileHandle::openRead(source);
        FileHandle out = FileHandle::createExclusive(dir.filePath("copia"), false);
        std::atomic<qint64> left{0};
        const std::atomic<bool> stop{false};
        RangeCopier copier(summed);
        quint32 sum = 0;
        // The request is for 2 MB, more than either source holds. Error 5 is EIO on Linux. The sum
        // is asked for only in the rows whose copier was made for summing.
        QCOMPARE(errorOf([&] {
                     copier.copy(in.fd(), 0, out.fd(), 0, 2 << 20, left, stop,
                                 summed ? &sum : nullptr);
                 }),
                 QStringLiteral("(InOutError) I/O error 5"));
        // What was read before the end was found is written whole, as read.
        if (!endsInHole)
            QCOMPARE(SplitterFiles::read(dir.filePath("copia")), SplitterFiles::read(source));
    }

    void missingSource()
    {
        QTemporaryDir dir;
        SplitEngine split(dir.filePath("nada"), dir.filePath("nada"), 1000);
        QCOMPARE(errorOf([&] { split.run(); }), QStringLiteral("(InOutError) File not found"));
        // The failure has to come before any output is created, or an empty first piece would be
        // left behind.
        QVERIFY(!QFileInfo::exists(dir.filePath("nada.001")));
    }

    // A file size limit stops the copy half-way: the error says so. A split keeps the pieces
    // written, the last one a correct start of its part; a join leaves no half file and the
    // older file of the target's name as it was.
    void writeLimitInChild_data()
    {
        QTest::addColumn<bool>("splitting");
        QTest::newRow("split") << true;
        QTest::newRow("join") << false;
    }

    // A file size limit holds for the whole process, so it is set in a forked child and the parent
    // stays free to write. The parent prepares the files, waits for the child and then inspects
    // the same folder.
    void writeLimitInChild()
    {
        QFETCH(bool, splitting);
        QTemporaryDir dir;
        const QString source = dir.filePath("datos.bin");
        QVERIFY(SplitterFiles::make(source, 5 * 1048576));
        const QString base = dir.filePath("trozos");
        QStringList paths;
        if (!splitting) {
            QVERIFY(SplitEngine(source, base, 1048576).run());
            for (int n = 1; n <= 5; ++n)
                paths.append(PieceNaming::pieceName(base, n));
        }
        const QString target = dir.filePath("unido.bin");
        QVERIFY(SplitterFiles::write(target, "antiguo"));
        constexpr rlim_t limit = 2621440; // two and a half pieces
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // The signal must be ignored before the limit counts. By default, writing past it
            // raises SIGXFSZ, which kills the process; when that is ignored, the write fails with
            // error 27 (EFBIG) and the engine can report it.
            const rlimit cap{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            // The child can hand its finding back only through its exit status, 0 for the expected
            // error. It leaves with _exit so that no destructor runs; otherwise its copy of
            // QTemporaryDir would delete the folder the parent is about to inspect.
            const QString error = errorOf([&] {
                if (splitting) {
                    // Pieces of 4 MB make the very first one run into the limit of 2.5 MB. The
                    // join meets the limit in the middle of its third 1 MB piece.
                    SplitEngine(source, base, 4 * 1048576).run();
                } else {
                    JoinEngine join(paths, target);
                    join.setReplaceExisting(true);
                    join.run();
                }
            });
            ::_exit(error == QStringLiteral("(InOutError) I/O error 27") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // This is false when a signal ended the child, in which case the exit status read next
        // would mean nothing.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        if (!splitting) {
            QCOMPARE(SplitterFiles::read(target), QByteArray("antiguo"));
            // The source, five pieces, their checksum and index, the old target and what the
            // join had written whole: two pieces, kept for the next join to continue.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 10);
            const QString partial = JoinEngine::partialPath(target);
            // The limit allowed 2.5 MB, but the partial file ends at a piece boundary: the half of
            // the third piece has been cut off again.
            QCOMPARE(SplitterFiles::read(partial), SplitterFiles::read(source).first(2 * 1048576));
            JoinEngine again(paths, target);
            QCOMPARE(again.partial()->pieces, 2);
            again.setReplaceExisting(true);
            again.setResume(true);
            again.setExpected(*CrcFile::read(base + ".crc"), base + ".crc");
            // This second join runs in the parent, where no limit applies. It checks the two
            // pieces already there, copies the other three, and the result must match the checksum
            // of the whole.
            QVERIFY(again.run());
            QCOMPARE(again.piecesVerified(), 2);
            QCOMPARE(again.checksumProblem(), QString());
            QVERIFY(SplitterFiles::same(source, target));
            QVERIFY(!QFileInfo::exists(partial));
            return;
        }
        const QString partial = PieceNaming::pieceName(base, 1);
        QCOMPARE(FileHandle::sizeOf(partial), qint64(limit));
        // The piece is cut short but correct: its bytes are the first 2621440 of the source, with
        // no gap or padding.
        QCOMPARE(SplitterFiles::read(partial), SplitterFiles::read(source).left(limit));
        // An index would describe the set as complete, so a split that failed must not leave one.
        QVERIFY(!QFileInfo::exists(base + ".kvt"));
    }

    // A stopped join leaves the older target too, and nothing else.
    void stoppedJoinKeepsTheTarget()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("datos.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576));
        QVERIFY(SplitEngine(source, source, 1048576).run());
        // The source is overwritten after the split, so its name now belongs to an unrelated older
        // file and the pieces hold the only copy of the data.
        QVERIFY(SplitterFiles::write(source, "antiguo"));
        JoinEngine join({source + ".001", source + ".002", source + ".003"}, source);
        join.setReplaceExisting(true);
        // Stopping before run() is the earliest moment possible. The request must not be lost when
        // the run starts, and run() answers with false instead of throwing.
        join.stop();
        QVERIFY(!join.run());
        QCOMPARE(SplitterFiles::read(source), QByteArray("antiguo"));
        // The six files are the old target, three pieces, the checksum and the index; no partial
        // file is expected.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 6);
    }

    // The index does not fit under the file size limit, while every piece does: the error, the
    // pieces intact, and no index at all rather than half of one.
    void indexWriteFailure()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("datos.bin");
        // A request for 1000 bytes gives a stride of 2048, so this source makes exactly 1000
        // pieces. Its index needs 6 bytes for the count line and 1000 * 6 for the sizes, 6006 in
        // all, which is over the limit of 4096 set below.
        QVERIFY(SplitterFiles::make(source, 1000 * 2048));
        QVERIFY(QDir(dir.path()).mkdir("out"));
        const QString base = dir.filePath("out/datos.bin");
        // An index from an earlier split is already there. It describes one piece of 2048000 bytes
        // and would be wrong for the new set, so it too must be gone after the failure.
        QVERIFY(SplitterFiles::write(base + ".kvt", "1\r\n2048000\r\n"));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            constexpr rlim_t limit = 4096; // room for a piece, not for the index of 1000
            const rlimit cap{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            const QString error = errorOf([&] {
                SplitEngine split(source, base, 1000);
                split.setReplaceExisting(true);
                split.run();
            });
            ::_exit(error == QStringLiteral("(InOutError) I/O error 27") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!QFileInfo::exists(base + ".kvt"));
        // The pieces and their checksum, all whole.
        QCOMPARE(QDir(dir.filePath("out")).entryList(QDir::Files).size(), 1001);
        QCOMPARE(SplitterFiles::read(PieceNaming::pieceName(base, 1000)),
                 SplitterFiles::read(source).right(2048));
    }

    // The set's name is the index name without its four-character extension. A name shorter than
    // that gives an empty result.
    void setNames_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("set") << "datos.zip.kvt"
                             << "datos.zip";
        QTest::newRow("only the extension") << ".kvt"
                                            << "";
        QTest::newRow("shorter than the extension") << "kvt"
                                                    << "";
    }

    void setNames()
    {
        QFETCH(QString, index);
        QFETCH(QString, name);
        QCOMPARE(PieceSet::setName("/datos/" + index), name);
        QCOMPARE(PieceSet::piecesFolder("/datos/" + index), QStringLiteral("/datos/"));
    }

    void listing_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("missing");
        QTest::newRow("one piece")
            << QByteArray("1\r\n3\r\n") << QList<int>{1} << QStringList{".001"} << "";
        // Piece 4 exists, but the listing ends at the gap: it names piece 3, without its folder,
        // and returns an empty list.
        QTest::newRow("gap") << QByteArray("3\r\n3\r\n3\r\n3\r\n") << QList<int>{1, 2, 4}
                             << QStringList{} << "datos.zip.003";
        // The count in the index decides how far to look, so pieces 3 to 5, perhaps left from an
        // older split, are not picked up.
        QTest::newRow("extra pieces") << QByteArray("2\r\n3\r\n3\r\n") << QList<int>{1, 2, 3, 4, 5}
                                      << QStringList{".001", ".002"} << "";
        // The first piece is listed without looking for it on the disk, so neither its absence nor
        // a missing name is reported here.
        QTest::newRow("first missing is listed unchecked")
            << QByteArray("1\r\n3\r\n") << QList<int>{} << QStringList{".001"} << "";
    }

    void listing()
    {
        QFETCH(QByteArray, index);
        QFETCH(QList<int>, present);
        QFETCH(QStringList, listed);
        QFETCH(QString, missing);
        QTemporaryDir dir;
        const QString base = dir.filePath("datos.zip");
        for (const int n : present)
            QVERIFY(SplitterFiles::write(PieceNaming::pieceName(base, n), "abc"));
        QVERIFY(SplitterFiles::write(base + ".kvt", index));
        const PieceSet::Listing listing =
            PieceSet::list(base + ".kvt", IndexFile::read(base + ".kvt"));
        QStringList expected;
        for (const QString &suffix : listed)
            expected.append(base + suffix);
        QCOMPARE(listing.pieces, expected);
        QCOMPARE(listing.missingPiece, missing);
        QCOMPARE(PieceSet::setName(base + ".kvt"), QStringLiteral("datos.zip"));
        QCOMPARE(PieceSet::piecesFolder(base + ".kvt"), dir.path() + "/");
    }

    void listingOfThousandPieces()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("d");
        for (int n = 1; n <= 1001; ++n)
            QVERIFY(SplitterFiles::write(PieceNaming::pieceName(base, n), "x"));
        // The count line is enough for a listing: no sizes are given and no index file exists in
        // the folder. The positions checked below lie around piece 1000, where the suffix gets
        // longer and an order by text would go wrong.
        const PieceSet::Listing listing = PieceSet::list(base + ".kvt", {"1001"});
        QCOMPARE(listing.pieces.size(), 1001);
        QCOMPARE(listing.pieces.at(998), base + ".0999");
        QCOMPARE(listing.pieces.at(999), base + ".01000");
        QCOMPARE(listing.pieces.at(1000), base + ".01001");
    }

    void corruptPieces()
    {
        QTemporaryDir dir;
        const QStringList pieces{dir.filePath("a.001"), dir.filePath("a.002"),
                                 dir.filePath("a.003")};
        QVERIFY(SplitterFiles::write(pieces[0], "1234"));
        QVERIFY(SplitterFiles::write(pieces[1], "123")); // one byte short
        // The first line is the count, so piece n is compared with line n: 4 bytes match 4, 3 do
        // not match 4, and the absent third piece matches 0.
        const QStringList index{"3", "4", "4", "0"};
        // The third piece is gone: its size counts as 0, which the index happens to record.
        QCOMPARE(PieceSet::corrupt(pieces, index), QStringList{pieces[1]});
    }

    // A piece already gone is skipped, and the later ones are still deleted.
    void removeSkipsMissing()
    {
        QTemporaryDir dir;
        QStringList pieces{dir.filePath("a.001"), dir.filePath("a.002"), dir.filePath("a.003")};
        QVERIFY(SplitterFiles::write(pieces[1], "x"));
        QVERIFY(SplitterFiles::write(pieces[2], "x"));
        // The joined file has to exist, or removePieces refuses to delete anything, as the next
        // test shows.
        QVERIFY(SplitterFiles::write(dir.filePath("a"), "xx"));
        int removed = 0;
        // The callback runs for the missing piece too, so it is called three times for three names
        // and a progress display can reach its end. An empty return value means that nothing
        // blocked the removal.
        QCOMPARE(PieceSet::removePieces(dir.filePath("a"), pieces, [&] { ++removed; }), QString());
        QVERIFY(pieces.isEmpty());
        QCOMPARE(removed, 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"a"});
    }

    // Without the joined file on the disk the pieces are its only copy: none is deleted.
    void removeNeedsTheJoinedFile()
    {
        QTemporaryDir dir;
        QStringList pieces{dir.filePath("a.001")};
        QVERIFY(SplitterFiles::write(pieces[0], "x"));
        QCOMPARE(errorOf([&] { PieceSet::removePieces(dir.filePath("a"), pieces); }),
                 QStringLiteral("(InOutError) File not found"));
        // The list is left as it was along with the file, so the caller can try again later.
        QCOMPARE(pieces.size(), 1);
        QVERIFY(QFileInfo::exists(pieces[0]));
    }

    void removeStopsAtUndeletable()
    {
        QTemporaryDir dir;
        QStringList pieces{dir.filePath("a.001"), dir.filePath("a.002"), dir.filePath("a.003")};
        QVERIFY(SplitterFiles::write(pieces[0], "x"));
        QVERIFY(
            QDir(dir.path()).mkpath("a.002/dentro")); // a full folder cannot be deleted as a file
        QVERIFY(SplitterFiles::write(pieces[2], "x"));
        QVERIFY(SplitterFiles::write(dir.filePath("a"), "xx"));
        // The return value is the path that could not be deleted. The list is shortened as the
        // work goes on, so it then holds that entry and those after it, and a.003 has not been
        // touched.
        QCOMPARE(PieceSet::removePieces(dir.filePath("a"), pieces), dir.filePath("a.002"));
        QCOMPARE(pieces, (QStringList{dir.filePath("a.002"), dir.filePath("a.003")}));
        QVERIFY(!QFileInfo::exists(dir.filePath("a.001")));
        QVERIFY(QFileInfo::exists(dir.filePath("a.003")));
    }
    // Pieces, indexes and targets are created new: an entry at their name, a symlink above all,
    // is replaced (when allowed) and never written through.
    void symlinksNeverFollowed_data()
    {
        QTest::addColumn<QString>("link");
        // Dangling means that the link's target does not exist. Opening such a link to create a
        // file would make that target, which is why the test checks that "fuera" does not appear.
        QTest::addColumn<bool>("dangling");
        QTest::newRow("piece, to a file") << "out/d.bin.002" << false;
        QTest::newRow("index, dangling") << "out/d.bin.kvt" << true;
        QTest::newRow("join target, dangling") << "unido/d.bin" << true;
        QTest::newRow("join target, to a file") << "unido/d.bin" << false;
    }

    void symlinksNeverFollowed()
    {
        QFETCH(QString, link);
        QFETCH(bool, dangling);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("out"));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 5 * 1048576));
        const QString outside = dir.filePath("fuera");
        if (!dangling)
            QVERIFY(SplitterFiles::write(outside, "fuera"));
        QVERIFY(QFile::link(outside, dir.filePath(link)));
        const bool joining = link.startsWith("unido");
        const QString base = dir.filePath("out/d.bin");

        SplitEngine split(source, base, 2 * 1048576);
        // The link is reported by its own name even when it leads nowhere; a check that follows
        // links would say that nothing is there.
        QCOMPARE(split.existingEntries(),
                 joining ? QStringList{} : QStringList{dir.filePath(link)});
        // Not allowed to replace: the split fails before anything is written through.
        if (!joining) {
            // Error 17 is EEXIST: the name was taken and the file was to be created new.
            QCOMPARE(errorOf([&] { split.run(); }), QStringLiteral("(InOutError) I/O error 17"));
            split.setReplaceExisting(true);
        }
        QVERIFY(split.run());
        const QStringList pieces{base + ".001", base + ".002", base + ".003"};
        JoinEngine join(pieces, dir.filePath("unido/d.bin"));
        if (joining) {
            // An entry already at the target is not a problem in itself. It needs permission to be
            // replaced, and without that permission run() is what fails.
            QCOMPARE(join.problem(), QString());
            QCOMPARE(errorOf([&] { join.run(); }), QStringLiteral("(InOutError) I/O error 17"));
            join.setReplaceExisting(true);
            QVERIFY(join.run());
            QVERIFY(SplitterFiles::same(source, dir.filePath("unido/d.bin")));
        }
        // Whichever row ran, a real file now stands where the link was, and the file the link
        // pointed to is unchanged, or still absent in the dangling rows.
        QVERIFY(SplitterFiles::isPlainFile(dir.filePath(link)));
        QCOMPARE(QFileInfo::exists(outside), !dangling);
        if (!dangling)
            QCOMPARE(SplitterFiles::read(outside), QByteArray("fuera"));
        QCOMPARE(SplitterFiles::read(base + ".kvt"),
                 QByteArray("3\r\n2097152\r\n2097152\r\n1048576\r\n"));
    }

    // A piece name (or the index) that leads to the source, or a join target that leads to a
    // piece, is refused: the one copy of the data is never replaced or truncated.
    void sameFileRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("piece, symlink to the source") << "d.bin.001" << false;
        QTest::newRow("last piece, hard link") << "d.bin.002" << true;
        QTest::newRow("index, symlink to the source") << "d.bin.kvt" << false;
    }

    void sameFileRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, hardLink);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("src"));
        const QString source = dir.filePath("src/d.bin");
        QVERIFY(SplitterFiles::make(source, 3000));
        const QByteArray bytes = SplitterFiles::read(source);
        const QString planted = dir.filePath(name);
        // A hard link has no target path to follow, so comparing resolved paths would miss it; the
        // two names can only be matched by the identity of the file behind them. With 3000 bytes
        // and a stride of 2048 there are two pieces, so ".002" is the last.
        if (hardLink)
            QCOMPARE(::link(qPrintable(source), qPrintable(planted)), 0);
        else
            QVERIFY(QFile::link(source, planted));
        SplitEngine split(source, dir.filePath("d.bin"), 2000);
        const QString refusal = planted + " es el mismo archivo que " + source;
        QCOMPARE(split.problem(), refusal);
        // Permission to replace covers other files only. problem() gives the refusal in advance
        // and run() throws the same text, so a caller that skips the first check is still stopped.
        split.setReplaceExisting(true);
        QCOMPARE(errorOf([&] { split.run(); }), "(InOutError) " + refusal);
        QCOMPARE(SplitterFiles::read(source), bytes);
        QCOMPARE(SplitterFiles::read(planted), bytes);
    }

    // The target is a symlink to the only piece. Creating the target over it, or writing through
    // it, could destroy the data that is about to be read.
    void joinTargetIsAPiece()
    {
        QTemporaryDir dir;
        const QString piece = dir.filePath("d.bin.001");
        QVERIFY(SplitterFiles::write(piece, "trozo"));
        QVERIFY(QFile::link(piece, dir.filePath("d.bin")));
        JoinEngine join({piece}, dir.filePath("d.bin"));
        const QString refusal = dir.filePath("d.bin") + " es el mismo archivo que " + piece;
        QCOMPARE(join.problem(), refusal);
        join.setReplaceExisting(true);
        QCOMPARE(errorOf([&] { join.run(); }), "(InOutError) " + refusal);
        QCOMPARE(SplitterFiles::read(piece), QByteArray("trozo"));
    }

    // What is no regular file is refused at once with its name, without waiting on a FIFO.
    void notRegularFiles_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("split source") << "source";
        QTest::newRow("join piece") << "piece";
        QTest::newRow("join target") << "target";
        QTest::newRow("index") << "index";
    }

    // Opening a FIFO for reading normally blocks until something opens it for writing, so code
    // that opened it without care would hang this test instead of failing it.
    void notRegularFiles()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("tubo");
        SplitterFiles::Fifo pipe(fifo);
        QVERIFY(pipe.made());
        QVERIFY(SplitterFiles::write(dir.filePath("a.001"), "abc"));
        const QString refusal = fifo + " no es un archivo normal";
        QString problem;
        QString error;
        if (what == "source") {
            SplitEngine split(fifo, dir.filePath("tubo"), 1000);
            problem = split.problem();
            error = errorOf([&] { split.run(); });
            QVERIFY(!QFileInfo::exists(fifo + ".001"));
        } else if (what == "index") {
            // Reading an index has no separate check beforehand in this test, so the expected text
            // is filled in and the first comparison below holds by itself; only the thrown error
            // is tested in this row.
            problem = refusal;
            error = errorOf([&] { IndexFile::read(fifo); });
        } else {
            // In the piece row the FIFO comes second, behind a good piece, so the join has already
            // copied something when it is refused.
            const QStringList pieces = what == "piece" ? QStringList{dir.filePath("a.001"), fifo}
                                                       : QStringList{dir.filePath("a.001")};
            JoinEngine join(pieces, what == "piece" ? dir.filePath("a") : fifo);
            problem = join.problem();
            join.setReplaceExisting(true);
            error = errorOf([&] { join.run(); });
            QVERIFY(!QFileInfo::exists(dir.filePath("a")));
        }
        QCOMPARE(problem, refusal);
        QCOMPARE(error, "(InOutError) " + refusal);
        QCOMPARE(QFileInfo(fifo).isFile(), false);
        // A join keeps the pieces it copied whole before the FIFO, to be continued later.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(),
                 what == "piece" ? 3 : 2);
    }

    // What a join cut short left is trusted only as far as it holds the pieces' bytes: a
    // changed byte, a piece copied in part, or a link in its place are copied again.
    void resumedJoin_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("verified");
        QTest::newRow("three whole pieces") << "whole" << 3 << 3;
        QTest::newRow("and half of the fourth") << "half" << 3 << 3;
        // Checking stops at the first difference: piece 2 fails, so piece 3 is copied again
        // although its bytes are right.
        QTest::newRow("a byte changed in the second") << "changed" << 3 << 1;
        // The length fits three pieces, so three are offered, but not one survives the comparison
        // with the data.
        QTest::newRow("a crash left zeros") << "zeros" << 3 << 0;
        QTest::newRow("a link to another file") << "link" << 0 << 0;
        QTest::newRow("not asked to continue") << "ignored" << 3 << 0;
    }

    void resumedJoin()
    {
        QFETCH(QString, left);
        QFETCH(int, offered);
        QFETCH(int, verified);
        QTemporaryDir dir;
        const QString source = dir.filePath("datos.bin");
        QVERIFY(SplitterFiles::make(source, 5 * 1048576 + 100));
        QVERIFY(SplitEngine(source, source, 1048576).run());
        QStringList pieces;
        for (int n = 1; n <= 6; ++n)
            pieces.append(PieceNaming::pieceName(source, n));
        const QString target = dir.filePath("unido.bin");
        const QString partial = JoinEngine::partialPath(target);
        QCOMPARE(partial, target + ".korvanix-parcial");
        QByteArray bytes = SplitterFiles::read(source).first(3 * 1048576);
        // These 500000 bytes are correct but do not complete the fourth piece, so they do not
        // count towards the pieces offered.
        if (left == "half")
            bytes += SplitterFiles::read(source).sliced(3 * 1048576, 500000);
        if (left == "changed")
            bytes[1048576 + 5] = char(bytes[1048576 + 5] ^ 0x20);
        if (left == "zeros")
            bytes.fill('\0');
        const QString outside = dir.filePath("fuera");
        if (left == "link") {
            QVERIFY(SplitterFiles::write(outside, bytes));
            QVERIFY(QFile::link(outside, partial));
        } else {
            QVERIFY(SplitterFiles::write(partial, bytes));
        }
        JoinEngine join(pieces, target);
        const std::optional<JoinEngine::Partial> found = join.partial();
        QCOMPARE(found ? found->pieces : 0, offered);
        join.setResume(left != "ignored");
        join.setExpected(*CrcFile::read(source + ".crc"), source + ".crc");
        QList<int> reported;
        QVERIFY(join.run([&](int i) { reported.append(i); }));
        QCOMPARE(join.piecesVerified(), verified);
        // The callback names the six pieces by position from 0. Pieces that were verified are
        // reported just like those that were copied, so progress looks the same for a resumed
        // join.
        QCOMPARE(reported, (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(join.checksumProblem(), QString());
        QVERIFY(SplitterFiles::same(source, target));
        QVERIFY(!FileCheck::entryExists(partial));
        // The link was removed from the partial name without the file behind it being changed.
        if (left == "link")
            QCOMPARE(SplitterFiles::read(outside), bytes);
    }

    // Holes and data in turns, cut into pieces smaller and larger than the segments: every piece
    // reads back as its part of the source, and so does the joined file. Blocks reserved
    // beyond the end make the file look dense: its holes are then copied as zeros.
    void sparseSource_data()
    {
        QTest::addColumn<bool>("reserved");
        QTest::newRow("holes") << false;
        QTest::newRow("holes behind reserved blocks") << true;
    }

    void sparseSource()
    {
        QFETCH(bool, reserved);
        QTemporaryDir dir;
        const QString source = dir.filePath("disperso");
        constexpr qint64 mb = 1048576;
        // Data lies at 0 to 3 MB, in 1 MB from 8 MB + 5, and in 7 bytes at 13 MB. The odd start
        // and the tiny last run keep the segments from lining up with blocks or pieces.
        const QList<std::pair<qint64, qint64>> data{
            {0, 3 * mb}, {8 * mb + 5, 1 * mb}, {13 * mb, 7}};
        {
            FileHandle file = FileHandle::createExclusive(source, false);
            for (const auto &[at, length] : data) {
                const QByteArray bytes(length, char('a' + at % 26));
                QCOMPARE(::pwrite(file.fd(), bytes.constData(), length, at), length);
            }
            file.resize(16 * mb); // ends in a hole
            // KEEP_SIZE reserves another 16 MB behind the end without changing the file's length.
            // The blocks in use then add up to at least that length although there are holes
            // inside.
            if (reserved && ::fallocate(file.fd(), FALLOC_FL_KEEP_SIZE, 16 * mb, 16 * mb) != 0)
                QSKIP("no reserved blocks on this file system");
            struct stat info;
            QCOMPARE(::fstat(file.fd(), &info), 0);
            // This confirms what the row assumes: comparing blocks with length shows holes in the
            // first row and hides them in the second.
            QCOMPARE(info.st_blocks * 512 >= info.st_size, reserved);
            file.close();
        }
        const QByteArray whole = SplitterFiles::read(source);
        // 700000 rounds up to a stride of 700416 and gives 24 pieces, so the first data segment
        // spans several of them. The 5 MB pieces, four in all, each take in both data and holes or
        // a hole alone.
        for (const qint64 pieceBytes : {qint64(700000), qint64(5 * mb)}) {
            const QString base = dir.filePath(QStringLiteral("p%1").arg(pieceBytes));
            SplitEngine split(source, base, pieceBytes);
            QVERIFY(split.run());
            QStringList paths;
            qint64 offset = 0;
            for (int n = 1; n <= split.piecesWritten(); ++n) {
                paths.append(PieceNaming::pieceName(base, n));
                const QByteArray piece = SplitterFiles::read(paths.last());
                QCOMPARE(piece, whole.mid(offset, piece.size()));
                offset += piece.size();
            }
            // Matching pieces could still stop short of the end; the sum of their lengths shows
            // that the whole 16 MB was covered, the final hole included.
            QCOMPARE(offset, 16 * mb);
            JoinEngine join(paths, base);
            QVERIFY(join.run());
            QCOMPARE(SplitterFiles::read(base), whole);
        }
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc file has to be
// included here because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSplitEngine)
#include "tst_splitengine.moc"
