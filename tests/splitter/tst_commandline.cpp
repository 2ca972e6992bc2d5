/*
 * Drives the splitter's `split` and `join` commands end to end, inside the test process: `run()`
 * hands an argument list to `runSplitterCommand` and brings back its exit status and the text it
 * wrote to stderr. The tests build their input in a fresh temporary folder, call `run()` and then
 * compare status, message and the files left behind. Where a test has a `_data` twin, Qt Test
 * calls that first and repeats the test for each row. Tests that need a signal or a file size
 * limit run the command in a forked child, which reports back through its exit code.
 */
#include "splitter/PieceNaming.h"
#include "splitter/SplitterCommandLine.h"

#include "SplitterFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a command with stderr (and stdin, from /dev/null) redirected, keeping what it wrote.
struct Run
{
    // Stays -1 when the capture file can't be opened. The tests expect 0, 1, 2 or 130, so a run
    // that never happened can't pass for a result.
    int status = -1;
    QString errors;
};

namespace {

// The swap is made on the descriptors, not on a stream object, so anything written to descriptor 2
// is caught, whichever layer of the program writes it. Both descriptors are put back before
// returning, which lets Qt Test and the next call use the real ones. The arguments start with the
// command word, without a program name.
Run run(const QStringList &arguments)
{
    Run result;
    // Lives until the function returns, so the text must be read out before then; the temporary
    // file is removed with the object.
    QTemporaryFile capture;
    if (!capture.open())
        return result;
    // Text still buffered from before belongs to the real stderr; flushed after the swap, it would
    // end up in the capture.
    std::fflush(stderr);
    // The duplicates keep the original stderr and stdin open while `dup2` replaces descriptors 2
    // and 0; without them there would be nothing to restore.
    const int savedErr = ::dup(STDERR_FILENO);
    const int savedIn = ::dup(STDIN_FILENO);
    // Reading from /dev/null gives end of file at once and it is not a terminal, so a command that
    // would ask a question can't hang the test waiting for an answer.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(capture.handle(), STDERR_FILENO);
    ::dup2(null, STDIN_FILENO);
    result.status = runSplitterCommand(arguments);
    // Flushed again while descriptor 2 still points at the capture, so the last words of the
    // command are not lost to the real stderr.
    std::fflush(stderr);
    ::dup2(savedErr, STDERR_FILENO);
    ::dup2(savedIn, STDIN_FILENO);
    ::close(savedErr);
    ::close(savedIn);
    ::close(null);
    // Read through the file's name, not through `capture` itself: descriptor 2 was a duplicate
    // sharing its offset, which now stands at the end of the text.
    result.errors = QString::fromUtf8(SplitterFiles::read(capture.fileName()));
    return result;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test, so that results don't depend on the locale of the machine.
    // Spanish as used in Spain writes decimals with a comma, which is what the "1,5M" row relies
    // on to be a decimal number. Forked children inherit the setting.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // Status 2 is for wrong usage and 1 for a request that is well formed but can't be carried
    // out. An empty message stands for "nothing on stderr", not for "any text". The paths are
    // relative and resolve in the folder `refused()` makes current, where the one thing present is
    // the file f.
    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString spin =
            "El valor introducido no es correcto. tiene que ser un número entero sin decimales\n";
        QTest::newRow("no file") << QStringList{"split"} << 2 << "";
        QTest::newRow("unknown option") << QStringList{"split", "f", "--fast"} << 2 << "";
        QTest::newRow("delete on split") << QStringList{"split", "f", "--delete"} << 2 << "";
        const QString positive = "El tamaño del trozo tiene que ser mayor que 0\n";
        QTest::newRow("zero") << QStringList{"split", "f", "--size", "0K"} << 1 << positive;
        QTest::newRow("negative") << QStringList{"split", "f", "--size", "-3M"} << 1 << positive;
        QTest::newRow("decimal") << QStringList{"split", "f", "--size", "1,5M"} << 1 << spin;
        // 2147483648 is 2^31, one more than a signed 32-bit integer holds. The number itself is
        // refused, before the K multiplies it, with the same message as a decimal.
        QTest::newRow("too large")
            << QStringList{"split", "f", "--size", "2147483648K"} << 1 << spin;
        QTest::newRow("missing file")
            << QStringList{"split", "no-existe"} << 1 << "No existe el archivo: no-existe\n";
        // A path is named whole, its control characters shown as "?".
        QTest::newRow("control characters") << QStringList{"split", "no\x1b[2J\nexiste"} << 1
                                            << "No existe el archivo: no?[2J?existe\n";
        QTest::newRow("folder to split") << QStringList{"split", "."} << 1 << ". es una carpeta\n";
        QTest::newRow("missing folder")
            << QStringList{"split", "f", "--to", "no-hay"} << 1 << "No existe la carpeta: no-hay\n";
        QTest::newRow("file as folder")
            << QStringList{"split", "f", "--to", "f"} << 1 << "f no es una carpeta\n";
        QTest::newRow("missing index")
            << QStringList{"join", "no-existe.kvt"} << 1 << "No existe el archivo: no-existe.kvt\n";
        QTest::newRow("folder as index") << QStringList{"join", "."} << 1 << ". es una carpeta\n";
    }

    // The message is compared as a prefix, so a command may add more lines after it, except for
    // wrong usage, where stderr has to be empty.
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(SplitterFiles::make(dir.filePath("f"), 10));
        // The working folder belongs to the whole process, so each row sets its own again, and the
        // row "." then means this temporary folder.
        QDir::setCurrent(dir.path());
        const Run result = run(arguments);
        QCOMPARE(result.status, status);
        // Wrong usage prints nothing here: the command table adds the usage line.
        QVERIFY2(message.isEmpty() ? result.errors.isEmpty() : result.errors.startsWith(message),
                 qPrintable(result.errors));
        // A refusal must leave no piece, index or checksum behind: the input file is still the
        // only file there.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"f"});
    }

    // The full round trip, with the exact text of both commands. Pieces and result go to separate
    // folders so that each can be checked alone, and the source stays outside both to compare the
    // result with.
    void splitThenJoinAndDelete()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("trozos"));
        QVERIFY(QDir(dir.path()).mkpath("unido"));
        const QString source = dir.filePath("datos.zip");
        QVERIFY(SplitterFiles::make(source, 2800000));
        const QString base = dir.filePath("trozos/datos.zip");

        // 1400K is an upper bound, 1433600 bytes, not the size the pieces get. 2800000 bytes need
        // two pieces under that bound, and they come out nearly equal: 1400832, which is 1368
        // times 1024, and the remaining 1399168.
        Run result = run({"split", source, "--size", "1400K", "--to", dir.filePath("trozos")});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.errors,
                 "Proceso finalizado.\nEl archivo indice se ha guardado en: " + base + ".kvt\n");
        // The index is plain text: the number of pieces, then the size of each in order, each line
        // ended by CR LF. The sizes add up to the source, 1400832 + 1399168 = 2800000.
        QCOMPARE(SplitterFiles::read(base + ".kvt"), QByteArray("2\r\n1400832\r\n1399168\r\n"));

        result = run({"join", base + ".kvt", "--to", dir.filePath("unido"), "--delete"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.errors, "Antes de pegar los archivos se va a comprobar su integridad\n"
                                "Todos los archivos están correctos. se va a proceder al pegado\n"
                                "Pegados todos los trozos en: \"" +
                                    dir.filePath("unido/datos.zip") + "\"\nProceso terminado\n");
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido/datos.zip")));
        // With --delete a verified join removes the index and the checksum file along with the
        // pieces, so the folder ends up empty.
        QVERIFY(QDir(dir.filePath("trozos")).isEmpty());
    }

    // Pieces of the right size with a byte changed: the join says which file is wrong and
    // deletes nothing.
    void checksumMismatchKeepsThePieces()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("datos.zip");
        QVERIFY(SplitterFiles::make(source, 5000));
        QCOMPARE(run({"split", source, "--size", "1K", "--to", dir.path()}).status, 0);
        QByteArray piece = SplitterFiles::read(source + ".002");
        // XOR with 0x40 flips one bit, so the byte is certain to differ while the piece keeps its
        // length. The size check before the join therefore passes, and the CRC32 of the joined
        // file is what finds the damage.
        piece[7] = char(piece[7] ^ 0x40);
        QVERIFY(SplitterFiles::write(source + ".002", piece));
        QVERIFY(QDir(dir.path()).mkpath("unido"));
        const Run result =
            run({"join", source + ".kvt", "--to", dir.filePath("unido"), "--delete"});
        QCOMPARE(result.status, 1);
        // The joined bytes are kept for the user, but under the name with .no-coincide added, and
        // the message gives both that file and the checksum file it disagrees with.
        QVERIFY2(result.errors.contains("ERROR: el archivo pegado " +
                                        dir.filePath("unido/datos.zip.no-coincide") +
                                        " no coincide con " + source + ".crc (CRC32 "),
                 qPrintable(result.errors));
        // The expected name must stay free: a file there would look like a good result.
        QVERIFY(!QFileInfo::exists(dir.filePath("unido/datos.zip")));
        for (const char *kept : {".001", ".002", ".003", ".kvt", ".crc"})
            QVERIFY(QFileInfo::exists(source + kept));
    }

    // `crcFile` holds just the first line of the checksum file, and the test appends size and CRC.
    // Empty means that no such file is written. `status` also decides whether that CRC is right,
    // so the third row differs from a good set by its CRC alone. In the second row the checksum
    // file, not the pieces, gives the output its name.
    void foreignSet_data()
    {
        QTest::addColumn<QByteArray>("crcFile");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::newRow("no checksum") << QByteArray() << "imagen.iso" << 0;
        QTest::newRow("checksum naming the file")
            << QByteArray("filename=original.iso") << "original.iso" << 0;
        QTest::newRow("wrong checksum") << QByteArray("filename=imagen.iso") << "imagen.iso" << 1;
    }

    // A set cut by coreutils' split, as 7-Zip and others number it, without our index.
    void foreignSet()
    {
        QFETCH(QByteArray, crcFile);
        QFETCH(QString, output);
        QFETCH(int, status);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("trozos"));
        QVERIFY(QDir(dir.path()).mkpath("unido"));
        const QString source = dir.filePath("imagen.iso");
        QVERIFY(SplitterFiles::make(source, 10500));
        const QString base = dir.filePath("trozos/imagen.iso");
        // Suffixes start at 1 and have three digits, giving .001, .002 and so on. 10500 bytes in
        // pieces of 1000 make ten full ones and a last one of 500, so the set runs to .011 and the
        // join has to go on correctly from .009 to .010.
        QCOMPARE(QProcess::execute("split", {"-b", "1000", "--numeric-suffixes=1", "-a", "3",
                                             source, base + "."}),
                 0);
        QVERIFY(QFileInfo::exists(base + ".011") && !QFileInfo::exists(base + ".012"));
        const QByteArray bytes = SplitterFiles::read(source);
        if (!crcFile.isEmpty()) {
            // XOR with 0 leaves the CRC as it is; XOR with 1 changes its lowest bit, which is
            // enough to make it wrong while still being a well-formed number.
            const quint32 crc = SplitterFiles::crc32(bytes) ^ (status == 0 ? 0 : 1);
            QVERIFY(SplitterFiles::write(
                base + ".crc", crcFile + "\r\nsize=10500\r\ncrc32=" +
                                   QByteArray::number(crc, 16).rightJustified(8, '0').toUpper() +
                                   "\r\n"));
        }
        const Run result = run({"join", base + ".001", "--to", dir.filePath("unido")});
        QCOMPARE(result.status, status);
        const QString said = "Estos trozos no tienen archivo indice .kvt: no se puede comprobar su "
                             "tamaño antes de pegarlos.";
        // With no index the sizes can't be checked beforehand, and the user is told so first. The
        // line about the checksum follows only if there is a .crc file; otherwise the first line
        // has to end right there.
        QVERIFY2(result.errors.startsWith(
                     said + (crcFile.isEmpty()
                                 ? QStringLiteral("\n")
                                 : "\nEl archivo pegado se comprobará con " + base + ".crc.\n")),
                 qPrintable(result.errors));
        // A file that does not match is left under a name that says so.
        QCOMPARE(SplitterFiles::read(dir.filePath("unido/" + output) +
                                     (status == 0 ? "" : ".no-coincide")),
                 bytes);
        // Joining without --delete leaves the pieces alone, whether or not the checksum matched.
        QVERIFY(QFileInfo::exists(base + ".001"));
    }

    // Without --to the pieces go to the working folder, not beside the source. The source lies one
    // level above "aqui", so a mix-up between the two would leave the index in the wrong place and
    // the read below would find nothing.
    void defaultsToCurrentFolderInMegabytes()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576 + 5));
        QVERIFY(QDir(dir.path()).mkpath("aqui"));
        QDir::setCurrent(dir.filePath("aqui"));
        QCOMPARE(run({"split", source, "--size", "2M"}).status, 0);
        // The source is 3145728 + 5 = 3145733 bytes. The first piece takes 2 MiB, 2097152 bytes,
        // and the last one the remaining 1048581.
        QCOMPARE(SplitterFiles::read(dir.filePath("aqui/a.bin.kvt")),
                 QByteArray("2\r\n2097152\r\n1048581\r\n"));
    }

    // `damage` chooses what `joinRefusals()` spoils: 0 removes the second piece, 1 cuts it to a
    // single byte, 2 puts a file where the result should go and 3 replaces the piece with a FIFO.
    // Only the end of the output is compared, since other lines may come before it.
    void joinRefusals_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("missing piece") << 0 << "ERROR: falta el archivo d.bin.002";
        QTest::newRow("short piece") << 1 << "/d.bin.002";
        QTest::newRow("target exists, no terminal to ask")
            << 2 << "Con --yes se sobreescribe\nProceso cancelado";
        // The piece recorded as empty is a FIFO: refused at once, not waited on.
        QTest::newRow("FIFO piece") << 3 << "d.bin.002 no es un archivo normal";
    }

    void joinRefusals()
    {
        QFETCH(int, damage);
        QFETCH(QString, lastLine);
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 5000));
        // 5000 bytes give pieces of 2048, 2048 and 904 bytes, which are the sizes the index below
        // is written from.
        QCOMPARE(run({"split", source, "--size", "1K", "--to", dir.path()}).status, 0);
        const QString second = dir.filePath("d.bin.002");
        if (damage == 0 || damage == 3)
            QVERIFY(QFile::remove(second));
        if (damage == 1)
            QVERIFY(SplitterFiles::write(second, "x"));
        // Optional, so that a FIFO is created in its own row and no other, yet it outlives the
        // `if` and is still there when the join runs.
        std::optional<SplitterFiles::Fifo> fifo;
        if (damage == 3) {
            QVERIFY(fifo.emplace(second).made());
            // A FIFO reports a size of 0, so recording the second piece as 0 lets it pass a
            // comparison of sizes. The join has to notice the file's type instead, because opening
            // a FIFO for reading waits until somebody writes to it.
            QVERIFY(SplitterFiles::write(source + ".kvt", "3\r\n2048\r\n0\r\n904\r\n"));
        }
        // The join writes to the folder the source is in, under the same name d.bin. The source
        // must be gone, or every row would stop at the "already exists" question; in row 2 that is
        // the point, and different contents make an overwrite visible.
        if (damage != 2)
            QVERIFY(QFile::remove(source));
        else
            QVERIFY(SplitterFiles::write(source, "antiguo"));
        const Run result = run({"join", source + ".kvt", "--to", dir.path(), "--delete"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.errors.trimmed().endsWith(lastLine), qPrintable(result.errors));
        // For the removed source, the empty bytes mean that no result was written. In row 2 the
        // old contents must have survived. The index is checked too, since --delete was given and
        // must not act after a refusal.
        QCOMPARE(SplitterFiles::read(source), damage == 2 ? QByteArray("antiguo") : QByteArray());
        QVERIFY(QFileInfo::exists(source + ".kvt"));
    }

    // Files already at the names to be written: named, and replaced only with --yes; a
    // symlink is replaced itself, never written through.
    void overwriteNeedsYes_data()
    {
        QTest::addColumn<bool>("joining");
        QTest::addColumn<bool>("yes");
        QTest::newRow("split") << false << false;
        QTest::newRow("split --yes") << false << true;
        QTest::newRow("join") << true << false;
        QTest::newRow("join --yes") << true << true;
    }

    void overwriteNeedsYes()
    {
        QFETCH(bool, joining);
        QFETCH(bool, yes);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 5000));
        const QString outside = dir.filePath("fuera");
        QStringList arguments;
        QString planted;
        // A join writes one file, so the link is the only thing in its way. A split writes
        // several, so an ordinary file stands at the first name and the link at the second, which
        // tests both kinds of obstacle at once.
        if (joining) {
            QCOMPARE(run({"split", source, "--size", "1K", "--to", dir.path()}).status, 0);
            planted = dir.filePath("unido/d.bin");
            arguments = QStringList{"join", source + ".kvt", "--to", dir.filePath("unido")};
        } else {
            QVERIFY(SplitterFiles::write(source + ".001", "antiguo"));
            planted = source + ".002";
            arguments = QStringList{"split", source, "--size", "1K", "--to", dir.path()};
        }
        // The link points at a file that does not exist. A check that follows links would take the
        // name for free, and a write through the link would create "fuera".
        QVERIFY(QFile::link(outside, planted));
        if (yes)
            arguments.append("--yes");
        const Run result = run(arguments);
        // Checked for refusals and successes alike: if this file has appeared, something was
        // written through the link.
        QVERIFY(!QFileInfo::exists(outside));
        if (!yes) {
            QCOMPARE(result.status, 1);
            // A split names the first obstacle and counts the others: .001 is named and the link
            // at .002 is the "1 más". That count also shows that a dangling link is treated as an
            // existing file.
            const QString named = joining ? planted : source + ".001 (y 1 más)";
            QVERIFY2(result.errors.endsWith("Ya existe el archivo: " + named +
                                            ". Con --yes se sobreescribe\nProceso cancelado\n"),
                     qPrintable(result.errors));
            QVERIFY(QFileInfo(planted).isSymLink());
            return;
        }
        QCOMPARE(result.status, 0);
        // The link itself has been replaced by an ordinary file, and the checks after this make
        // sure that the new contents are in place: the whole source for a join, the first 2048
        // bytes of it for a split.
        QVERIFY(SplitterFiles::isPlainFile(planted));
        if (joining)
            QVERIFY(SplitterFiles::same(source, planted));
        else
            QCOMPARE(SplitterFiles::read(source + ".001"), SplitterFiles::read(source).left(2048));
    }

    // A bad index is refused with its value quoted short and printable; nothing is written.
    void badIndex_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative count")
            << QByteArray("-2\r\n1400832\r\n") << "'-2' is not a valid integer value";
        QTest::newRow("zero count") << QByteArray("0\r\n") << "'0' is not a valid integer value";
        // 300 KB without a line end, so the whole file is one value, and none of it may reach the
        // terminal raw. The message keeps 40 characters: the escape character turned into "?",
        // then "[2J", then 36 more "?" for the bytes that follow.
        QByteArray binary(300 * 1024, '\x07');
        binary.replace(0, 5, "\x1b[2J");
        QTest::newRow("binary") << binary
                                << "'?[2J" + QString(36, '?') + "' is not a valid integer value";
    }

    void badIndex()
    {
        QFETCH(QByteArray, index);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The piece exists and has the 1400832 bytes that the first row's index records, so the
        // count is the one thing wrong there.
        QVERIFY(SplitterFiles::write(dir.filePath("d.bin.001"), QByteArray(1400832, 'a')));
        QVERIFY(SplitterFiles::write(dir.filePath("d.bin.kvt"), index));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const Run result = run({"join", dir.filePath("d.bin.kvt"), "--to", dir.filePath("unido")});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.errors, "Error: (ConvertError) " + message + "\n");
        QVERIFY(QDir(dir.filePath("unido")).isEmpty());
    }

    // Sets a stranger may send: each is refused with its reason, and nothing is deleted or
    // written, --yes --delete or not.
    void hostileSets_data()
    {
        // `kind` tells `hostileSets()` which set to build, and "%1" in the expected text stands
        // for the temporary folder, whose path is not known until then.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("checksum naming itself")
            << "self"
            << "ERROR: el archivo pegado se llamaría %1/x.crc, que es uno de los "
               "archivos de los trozos. No se pega ni se borra nada.";
        QTest::newRow("checksum naming a piece")
            << "piece"
            << "ERROR: el archivo pegado se llamaría %1/x.002, que es uno de los "
               "archivos de los trozos. No se pega ni se borra nada.";
        QTest::newRow("gap") << "gap"
                             << "ERROR: falta el archivo x.002";
        QTest::newRow("FIFO in the middle") << "fifo"
                                            << "%1/x.002 no es un archivo normal";
        QTest::newRow("link out of the folder") << "link"
                                                << "%1/x.002 no es un archivo normal";
        QTest::newRow("huge index beside the first piece")
            << "index"
            << "Error: (ConvertError) ERROR: %1/x.kvt es demasiado grande para ser "
               "un archivo indice (más de 16 MB)";
    }

    void hostileSets()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString base = dir.filePath("x");
        const QByteArray first(1000, 'a');
        const QByteArray second(1000, 'b');
        const QByteArray third(500, 'c');
        QVERIFY(SplitterFiles::write(base + ".001", first));
        // The second piece is left out for "gap", and for "fifo" and "link" because something else
        // takes its name below. The third is left out for the two checksum kinds, whose CRC covers
        // the first two pieces alone.
        if (kind != "gap" && kind != "fifo" && kind != "link")
            QVERIFY(SplitterFiles::write(base + ".002", second));
        if (kind != "self" && kind != "piece")
            QVERIFY(SplitterFiles::write(base + ".003", third));
        std::optional<SplitterFiles::Fifo> fifo;
        if (kind == "fifo")
            QVERIFY(fifo.emplace(base + ".002").made());
        const QString outside = dir.filePath("fuera/hostname");
        if (kind == "link") {
            QVERIFY(QDir(dir.path()).mkdir("fuera"));
            // The file behind the link has the same 1000 bytes the real piece would have, so
            // neither size nor contents give it away; the join has to look at the entry itself.
            QVERIFY(SplitterFiles::write(outside, second));
            QVERIFY(QFile::link(outside, base + ".002"));
        }
        if (kind == "self" || kind == "piece") {
            // The CRC is the right one for the two pieces. The name is the only fault, so the
            // refusal has to come from comparing the output's name with the files of the set.
            QVERIFY(SplitterFiles::write(
                base + ".crc",
                SplitterFiles::crcFile(kind == "self" ? "x.crc" : "x.002", first + second)));
        }
        if (kind == "index") {
            // Sparse: a gigabyte that costs the disk nothing.
            QFile index(base + ".kvt");
            // 1 << 30 is 1 GiB, far above the 16 MB limit in the message. The command is given the
            // .001 file, so this also shows that an index lying beside it is picked up.
            QVERIFY(index.open(QIODevice::WriteOnly) && index.resize(1LL << 30));
        }
        // Taken once the set is complete. `QDir::System` is needed for the listing to include
        // FIFOs, which are otherwise left out.
        QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        // The output goes to the folder of the pieces with both permissive options on, so that
        // neither a question nor a missing --delete can be what protects the files.
        const Run result = run({"join", base + ".001", "--to", dir.path(), "--yes", "--delete"});
        QCOMPARE(result.status, 1);
        // `replace` and not `arg`, because the "gap" text has no "%1": `arg` would print a warning
        // there, while `replace` leaves the text as it is.
        QVERIFY2(result.errors.trimmed().endsWith(QString(said).replace("%1", dir.path())),
                 qPrintable(result.errors));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 before);
        QCOMPARE(SplitterFiles::read(base + ".001"), first);
        if (kind == "link")
            QCOMPARE(SplitterFiles::read(outside), second);
    }

    // Names as long as the file system allows: a split checks all its names before the first
    // piece, and what fits is split and joined whole, checksum included.
    void longNames_data()
    {
        // File names are limited to 255 bytes and a piece adds four, as in ".001". 251 + 4 = 255
        // just fits, and 252 + 4 = 256 does not. The suffix of an unfinished join has 17 bytes, so
        // neither 245 nor 251 leaves room for it in full.
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fits");
        QTest::newRow("245 bytes") << 245 << true;
        QTest::newRow("251 bytes, the longest that fits") << 251 << true;
        QTest::newRow("252 bytes") << 252 << false;
    }

    void longNames()
    {
        QFETCH(int, length);
        QFETCH(bool, fits);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("trozos"));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        // Four characters are set aside for ".iso", so the name has exactly `length` characters,
        // and as they are ASCII, as many bytes. Even at 252 the source itself can be created; it
        // is the pieces' names that are too long.
        const QString name = QString(length - 4, QLatin1Char('n')) + ".iso";
        const QString source = dir.filePath(name);
        QVERIFY(SplitterFiles::make(source, 5000));
        const QString base = dir.filePath("trozos/" + name);
        Run result = run({"split", source, "--size", "1K", "--to", dir.filePath("trozos")});
        if (!fits) {
            QCOMPARE(result.status, 1);
            QCOMPARE(result.errors, "ERROR: el nombre de " + base +
                                        ".001 es demasiado largo para su carpeta (255 bytes "
                                        "como mucho). No se ha escrito nada.\n");
            // The names are checked before anything is written, so not even a first piece is left
            // to clean up.
            QVERIFY(QDir(dir.filePath("trozos")).isEmpty());
            return;
        }
        QCOMPARE(result.status, 0);
        QVERIFY(QFileInfo::exists(base + ".crc") && QFileInfo::exists(base + ".kvt"));
        // The same set as another program leaves it: the first piece, no index.
        QVERIFY(QFile::remove(base + ".kvt"));
        result = run({"join", base + ".001", "--to", dir.filePath("unido")});
        QCOMPARE(result.status, 0);
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido/" + name)));
        // Hidden files are listed too, so that a working file left under a dotted name would be
        // noticed.
        QCOMPARE(QDir(dir.filePath("unido")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{name});
    }

    // A checksum file that chooses another name: a plain one is used and said, a hidden or
    // disguised one is not.
    void checksumChoosesTheName_data()
    {
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("note");
        QTest::newRow("another plain name")
            << QByteArray("original.iso") << "original.iso"
            << "%1.crc da al archivo pegado el nombre original.iso, no imagen.iso.";
        QTest::newRow("hidden")
            << QByteArray(".bashrc") << "imagen.iso"
            << "%1.crc da al archivo pegado el nombre .bashrc, que no es un nombre normal y "
               "visible: se usa imagen.iso.";
        // The three bytes are U+202E in UTF-8, the right-to-left override. Text after it is shown
        // backwards, so this .exe would appear to end in "jpg". In the message the character is
        // shown as "?".
        QTest::newRow("turned around")
            << QByteArray("foto\xe2\x80\xaegpj.exe") << "imagen.iso"
            << "%1.crc da al archivo pegado el nombre foto?gpj.exe, que no es un nombre normal "
               "y visible: se usa imagen.iso.";
    }

    void checksumChoosesTheName()
    {
        QFETCH(QByteArray, given);
        QFETCH(QString, output);
        QFETCH(QString, note);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("trozos"));
        QVERIFY(QDir(dir.path()).mkpath("unido"));
        const QString base = dir.filePath("trozos/imagen.iso");
        const QByteArray bytes(1500, 'i');
        QVERIFY(SplitterFiles::write(base + ".001", bytes.first(1000)));
        QVERIFY(SplitterFiles::write(base + ".002", bytes.sliced(1000)));
        // The CRC is the true one in every row, so the file is accepted and only the choice of its
        // name varies. A name that is turned down does not fail the join: the status is 0 and the
        // pieces' own name is used.
        QVERIFY(SplitterFiles::write(base + ".crc", SplitterFiles::crcFile(given, bytes)));
        const Run result = run({"join", base + ".001", "--to", dir.filePath("unido")});
        QCOMPARE(result.status, 0);
        // The line breaks on both sides make the note a whole line of its own, not a part of a
        // longer one.
        QVERIFY2(result.errors.contains("\n" + note.arg(base) + "\n"), qPrintable(result.errors));
        QCOMPARE(QDir(dir.filePath("unido")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{output});
        QCOMPARE(SplitterFiles::read(dir.filePath("unido/" + output)), bytes);
    }

    // Sets whose first piece ".0" opens with a header, as Spanish users receive them, made by
    // the generator from the format's description. The header is checked against the pieces
    // before anything is written; its name is used only when it is a plain, visible one.
    void headedSets_data()
    {
        // The first three columns describe the set as it is cut; `saysSize` and `saysPieceSize`
        // are what the header claims, with -1 for the truth. An empty `output` marks a refusal.
        // The `qint64` casts are needed, since Qt Test requires a value to have the exact type of
        // its column.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("pieceSize");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<qint64>("saysSize");
        QTest::addColumn<qint64>("saysPieceSize");
        QTest::addColumn<QByteArray>("checksum");
        QTest::addColumn<QString>("output"); // empty: refused
        QTest::addColumn<QString>("said");
        // The length is given because the value contains zero bytes; without it the array would
        // end at the first one.
        const QByteArray none("\x07\0\0\0", 4);
        const QString unchecked =
            "No trae suma de comprobación. El archivo pegado queda sin comprobar.";
        QTest::newRow("three pieces")
            << qint64(2500) << qint64(1000) << QByteArray("datos.zip") << qint64(-1) << qint64(-1)
            << none << "datos.zip"
            << "La cabecera de %1.0 describe el archivo datos.zip: 2500 bytes en 3 trozos. " +
                   unchecked;
        QTest::newRow("one piece") << qint64(700) << qint64(1000) << QByteArray("a.txt")
                                   << qint64(-1) << qint64(-1) << none << "a.txt" << unchecked;
        // 2000 bytes in pieces of 1000 are exactly two, so this row catches a count that is
        // rounded up once too often.
        QTest::newRow("exact multiple") << qint64(2000) << qint64(1000) << QByteArray("b.bin")
                                        << qint64(-1) << qint64(-1) << none << "b.bin"
                                        << "b.bin: 2000 bytes en 2 trozos";
        QTest::newRow("empty file") << qint64(0) << qint64(1000) << QByteArray("vacio")
                                    << qint64(-1) << qint64(-1) << none << "vacio" << unchecked;
        QTest::newRow("a checksum of its own")
            << qint64(1500) << qint64(1000) << QByteArray("c.iso") << qint64(-1) << qint64(-1)
            << QByteArray("\x12\x34\x56\x78") << "c.iso"
            << "Su suma de comprobación no se puede comprobar. El archivo pegado queda sin "
               "comprobar.";
        QTest::newRow("hidden name")
            << qint64(1500) << qint64(1000) << QByteArray(".bashrc") << qint64(-1) << qint64(-1)
            << none << "descarga"
            << "El nombre .bashrc de la cabecera no es un nombre normal y visible: se usa "
               "descarga.";
        QTest::newRow("a path as name") << qint64(1500) << qint64(1000) << QByteArray("../../fuera")
                                        << qint64(-1) << qint64(-1) << none << "descarga"
                                        << "se usa descarga.";
        // 3500 bytes in pieces of 1000 mean four pieces, .0 to .3, but only three were made, so .3
        // is reported missing.
        QTest::newRow("says more than there is") << qint64(2500) << qint64(1000) << QByteArray("d")
                                                 << qint64(3500) << qint64(-1) << none << ""
                                                 << "ERROR: falta el archivo descarga.3";
        // 1800 bytes in pieces of 1000 mean two pieces, .0 and .1. The piece .2 is left over, and
        // ignoring it would give a file that is cut short.
        QTest::newRow("says less than there is")
            << qint64(2500) << qint64(1000) << QByteArray("d") << qint64(1800) << qint64(-1) << none
            << ""
            << "ERROR: la cabecera de %1.0 no cuenta con el trozo %1.2: no describe este juego "
               "de trozos. No se pega nada.";
        // 2500 bytes in pieces of 1200 are still three pieces, so the count agrees and only the
        // sizes of the pieces show that the header is wrong.
        QTest::newRow("lies about the piece size")
            << qint64(2500) << qint64(1000) << QByteArray("d") << qint64(-1) << qint64(1200) << none
            << ""
            << "ERROR: algunos ficheros están corruptos";
        QTest::newRow("absurd sizes")
            << qint64(2500) << qint64(1000) << QByteArray("d") << qint64(-1) << qint64(0) << none
            << ""
            << "ERROR: la cabecera de %1.0 está dañada: los tamaños no son números válidos. No se "
               "pega nada.";
        // One byte per piece would mean 999999999999 pieces. The header has to be refused from its
        // numbers alone, without looking for the pieces one by one.
        QTest::newRow("pieces by the million")
            << qint64(2500) << qint64(1000) << QByteArray("d") << qint64(999999999999) << qint64(1)
            << none << ""
            << "ERROR: la cabecera de %1.0 está dañada: los tamaños no son números válidos. No se "
               "pega nada.";
    }

    void headedSets()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, pieceSize);
        QFETCH(QByteArray, name);
        QFETCH(qint64, saysSize);
        QFETCH(qint64, saysPieceSize);
        QFETCH(QByteArray, checksum);
        QFETCH(QString, output);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("trozos"));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        QVERIFY(SplitterFiles::make(dir.filePath("original"), size));
        const QByteArray bytes = SplitterFiles::read(dir.filePath("original"));
        // The pieces are called "descarga", unlike the name in any header, so the output's name
        // tells which of the two was used.
        const QString base = dir.filePath("trozos/descarga");
        const QStringList pieces = SplitterFiles::makeHeadedSet(
            base, bytes, pieceSize, {name, saysSize, saysPieceSize, checksum});
        QVERIFY(!pieces.isEmpty());
        const Run result = run({"join", base + ".0", "--to", dir.filePath("unido"), "--delete"});
        const QString told = QString(said).replace("%1", base);
        QVERIFY2(result.errors.contains(told), qPrintable(result.errors));
        // After a refusal every piece must still be there in spite of --delete, and the output
        // folder must be empty. After a success it is the other way round: one output file, hidden
        // ones counted, and no pieces.
        if (output.isEmpty()) {
            QCOMPARE(result.status, 1);
            QVERIFY(QDir(dir.filePath("unido")).isEmpty());
            for (const QString &piece : pieces)
                QVERIFY(QFileInfo::exists(piece));
            return;
        }
        QCOMPARE(result.status, 0);
        QCOMPARE(QDir(dir.filePath("unido")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{output});
        QCOMPARE(SplitterFiles::read(dir.filePath("unido/" + output)), bytes);
        QVERIFY(QDir(dir.filePath("trozos")).isEmpty());
    }

    // A first piece whose header never ends is read no further than a header can be long.
    void endlessHeader_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no header")
            << QByteArray("PK\x03\x04") << "no empieza por una cabecera de trozos";
        // The explicit length of 14 covers five filler bytes, the four in the middle and five
        // more; the zero bytes would otherwise cut it short. What follows is a long run of "n", so
        // no end of the name is ever found.
        QTest::newRow("no end of the name")
            << QByteArray("?????\x07\0\0\0?????", 14) << "no se encuentra el nombre del archivo";
    }

    void endlessHeader()
    {
        QFETCH(QByteArray, start);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString first = dir.filePath("grande.0");
        // 32 << 20 is 32 MiB, all of it one letter, so nothing in it can be taken for the end of a
        // name.
        QVERIFY(SplitterFiles::write(first, start + QByteArray(32 << 20, 'n')));
        const Run result = run({"join", first, "--to", dir.path()});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.errors, "Error: (ConvertError) ERROR: la cabecera de " + first +
                                    " está dañada: " + problem + ". No se pega nada.\n");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"grande.0"});
    }

    // A write that fails half-way (file size limit) ends with the error and a failure status.
    void writeFailureFails()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576));
        // The size limit holds for the whole process, and a lowered hard limit can't be raised
        // again without privileges. In a child it ends with the child and does not disturb the
        // tests that follow.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // 1 MiB for both limits, so a piece of 2 MiB fails half-way. With SIGXFSZ ignored the
            // write returns an error instead of killing the process, and that error, EFBIG, is the
            // 27 in the expected message.
            const rlimit cap{1048576, 1048576};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            // A failed `QCOMPARE` here would be recorded only in the child's copy of the test, so
            // both checks are folded into the exit code. `_exit` also skips destructors; leaving
            // normally would let the child delete the temporary folder that the parent still uses.
            const Run result = run({"split", source, "--size", "2M", "--to", dir.path()});
            ::_exit(result.status == 1 &&
                            result.errors == QLatin1String("Error: (InOutError) I/O error 27\n")
                        ? 0
                        : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Tells a normal exit from death by a signal; the exit code has a meaning only in the
        // first case.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // The index describes a complete set, so a split that failed must not leave one.
        QVERIFY(!QFileInfo::exists(source + ".kvt"));
    }

    // A join cut short by a full disk (here a file size limit) keeps its whole pieces and says
    // so; the next join into the same place, with no terminal to ask, continues after them.
    void joinContinuesWhereItStopped()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576 + 7));
        QCOMPARE(run({"split", source, "--size", "1M", "--to", dir.path()}).status, 0);
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const QString target = dir.filePath("unido/d.bin");
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // 2621440 bytes are 2.5 MiB. Two pieces of 1 MiB take 2097152 of them, and the third
            // runs into the limit half-way, which is why the message counts 2 whole pieces.
            const rlimit cap{2621440, 2621440};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            const Run result = run({"join", source + ".kvt", "--to", dir.filePath("unido")});
            ::_exit(result.status == 1 &&
                            result.errors.contains("Lo pegado hasta ahora (2 trozos enteros) "
                                                   "queda en " +
                                                   target + ".korvanix-parcial")
                        ? 0
                        : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // What was joined so far lies under its own suffix. The final name must not exist yet, or
        // an unfinished file could be taken for the result.
        QVERIFY(!QFileInfo::exists(target));
        // Run in the parent, where no limit applies, and without --yes: going on from the partial
        // file must not count as overwriting. Comparing the whole result shows that the seam after
        // the second piece is right, and the listing after it that the partial file is gone.
        const Run result = run({"join", source + ".kvt", "--to", dir.filePath("unido")});
        QCOMPARE(result.status, 0);
        QVERIFY(SplitterFiles::same(source, target));
        QCOMPARE(QDir(dir.filePath("unido")).entryList(QDir::Files), QStringList{"d.bin"});
    }

    // Ctrl+C during a split stops it cleanly: only whole pieces stay, and no index.
    void interruptStopsCleanly()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'z');
            for (int i = 0; i < 768; ++i)
                QCOMPARE(file.write(block), block.size());
        }
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // 130 is 128 plus 2, the number of SIGINT, as shells report it. The command has to
            // return this value itself: if the signal killed the child, the exit check in the
            // parent would fail.
            const Run result = run({"split", source, "--size", "1M", "--to", dir.path()});
            ::_exit(result.status == 130 && result.errors == QLatin1String("Proceso cancelado\n")
                        ? 0
                        : 1);
        }
        // The first piece shows that the split is under way. A signal sent right after the fork
        // could reach the child before the command has started.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(source + ".001"), 10000);
        QCOMPARE(::kill(child, SIGINT), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!QFileInfo::exists(source + ".kvt"));
        // Counts from .001 up to the first number that is missing and requires each piece on the
        // way to be full, so a half-written last piece fails the test.
        int whole = 0;
        for (int n = 1; n <= 768; ++n) {
            const QFileInfo piece(PieceNaming::pieceName(source, n));
            if (!piece.exists())
                break;
            QCOMPARE(piece.size(), 1048576);
            ++whole;
        }
        // With all 768 pieces present the split would have finished before the signal, and nothing
        // would have been tested.
        QVERIFY(whole < 768);
    }
};

// Provides a `main` without a graphical application, so the tests run with no display. The include
// after it is needed because a class with `Q_OBJECT` is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
