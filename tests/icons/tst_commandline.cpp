/*
 * Calls runIconsCommand inside the test process and checks its exit status, the text it sends to
 * stdout and stderr, and the files it leaves behind. The inputs are built by TestIcons with a
 * different seed per picture, so a saved file can be traced back to the icon it came from. Input
 * files and output folders live in one temporary directory that initTestCase fills first and later
 * tests add to under their own names. Captured text passes through real file descriptors, so it
 * includes what the command writes with stdio. Across the tests, status 0 stands for success, 1
 * for a run that met a problem and 2 for wrong usage.
 */
#include "icons/IconsCommandLine.h"

#include "TestIcons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

using TestIcons::Group;
using TestIcons::Image;

namespace {

// What one run of the command left behind, kept by value so that it outlives the capture files.
struct Run
{
    // Stays -1 when the capture files cannot be opened and the command is not run; no test expects
    // that value, so such a run fails the status checks.
    int status = -1;
    QString output;
    QString errors;
};

// Reads the whole capture file from its start. The seek is needed because a duplicated descriptor
// shares its file offset with the original, so after the command has written, the offset stands at
// the end.
QString readAll(QTemporaryFile &file)
{
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

// Runs the command with stdout and stderr captured.
Run run(const QStringList &arguments)
{
    // The result is filled in two steps: the status while the streams are redirected, the texts
    // after they are restored.
    Run result;
    QTemporaryFile out;
    QTemporaryFile err;
    if (!out.open() || !err.open())
        return result;
    // Text the test framework has already buffered must leave through the real streams now, or it
    // would land in the capture files and spoil the comparisons.
    std::fflush(stdout);
    std::fflush(stderr);
    // These copies are the way back to the real streams, since dup2 closes what the standard
    // descriptors referred to. They are closed again after the restore, so repeated runs do not
    // use up descriptors.
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    ::dup2(out.handle(), STDOUT_FILENO);
    ::dup2(err.handle(), STDERR_FILENO);
    result.status = runIconsCommand(arguments);
    // The command's own buffered text has to be flushed before the descriptors are put back;
    // otherwise it would come out on the real streams and be absent from the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    result.output = readAll(out);
    result.errors = readAll(err);
    return result;
}

// Gives `count` groups with one 32 x 32 image each. Group i carries seed i and the number i + 1,
// so the icon saved with number 2 must show the picture with seed 2.
QList<Group> groups(int count)
{
    QList<Group> list;
    for (int i = 0; i < count; ++i)
        list.append(Group{{Image{32, 32, 32, false, i}}, {}, quint16(i + 1)});
    return list;
}

} // namespace

// Holds the tests and the temporary directory they share, which is removed with the object. The
// slots ending in _data supply the rows for the slot of the same name.
class TestIconsCommandLine : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Runs before the other slots and makes the inputs they share. A failed QVERIFY here makes
    // QTest skip the tests, so they need not check that these files exist.
    void initTestCase()
    {
        QVERIFY(TestIcons::save(path("tres.dll"), TestIcons::program(groups(3)).bytes));
        // Two images in one icon file, so tests can tell images from icons: this file counts as
        // one icon.
        QVERIFY(TestIcons::save(
            path("uno.ico"),
            TestIcons::iconFile({Image{16, 16, 8, false, 1}, Image{32, 32, 32, false, 2}})));
        QVERIFY(TestIcons::save(path("texto.txt"), "nada"));
        QDir().mkpath(path("out"));
    }

    // Each row is a full argument list including the verb. The rows cover a missing value, options
    // that need another option, options that exclude each other, and unknown words.
    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no file") << QStringList{"icons"};
        QTest::newRow("--to without prefix") << QStringList{"icons", "a", "--to"};
        QTest::newRow("--bmp without --to") << QStringList{"icons", "a", "--bmp"};
        QTest::newRow("--png without --to") << QStringList{"icons", "a", "b", "--png"};
        QTest::newRow("--bmp and --png")
            << QStringList{"icons", "a", "--to", "p", "--bmp", "--png"};
        QTest::newRow("unknown option") << QStringList{"icons", "a", "--all"};
        QTest::newRow("another verb") << QStringList{"split", "a"};
    }

    // Wrong usage must be told by status 2 alone, with both streams left empty.
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.status, 2);
        QCOMPARE(result.output, QString());
        QCOMPARE(result.errors, QString()); // the command table prints the usage
    }

    // Expected results for one input file. A folder is reported as holding no icons, while a path
    // that does not exist gives an error of its own; both end with status 1.
    void count_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");
        QTest::newRow("library") << "tres.dll" << 0 << "Encontrados 3 Icono(s)\n"
                                 << "";
        QTest::newRow("icon file") << "uno.ico" << 0 << "Encontrados 1 Icono(s)\n"
                                   << "";
        QTest::newRow("no icons") << "texto.txt" << 1 << ""
                                  << "El archivo seleccionado no contiene iconos\n";
        QTest::newRow("folder") << "out" << 1 << ""
                                << "El archivo seleccionado no contiene iconos\n";
        QTest::newRow("missing") << "no-existe" << 1 << ""
                                 << "Error: (InOutError) File not found\n";
    }

    void count()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errors);
        const Run result = run({"icons", path(file)});
        // The error text is compared first because QCOMPARE leaves the test at the first mismatch,
        // and the message says more than a differing status would.
        QCOMPARE(result.errors, errors);
        QCOMPARE(result.output, output);
        QCOMPARE(result.status, status);
    }

    void saveAll_data()
    {
        QTest::addColumn<bool>("bitmap");
        QTest::newRow("icons") << false;
        QTest::newRow("bitmaps") << true;
    }

    // Saves three icons through a prefix: the number and the extension are appended to it, giving
    // grupo0.ico to grupo2.ico, or the same with .bmp.
    void saveAll()
    {
        QFETCH(bool, bitmap);
        const QString extension = bitmap ? ".bmp" : ".ico";
        const QString prefix = path("out/grupo");
        QStringList arguments{"icons", path("tres.dll"), "--to", prefix};
        if (bitmap)
            arguments << "--bmp";
        const Run result = run(arguments);
        // The confirmation goes to stderr even on success, with ### standing literally where the
        // number goes; stdout keeps just the count.
        QCOMPARE(result.errors,
                 "Todos los iconos guardados en: " + prefix + "###" + extension + "\n");
        QCOMPARE(result.output, QString("Encontrados 3 Icono(s)\n"));
        QCOMPARE(result.status, 0);
        for (int i = 0; i < 3; ++i) {
            const QImage saved = QImageReader(prefix + QString::number(i) + extension).read();
            QCOMPARE(saved.size(), QSize(32, 32));
            // Pixels are compared for icons alone: a bitmap has no alpha, so its pixels differ
            // from the picture wherever that is transparent.
            if (!bitmap)
                QVERIFY(
                    TestIcons::samePicture(saved, TestIcons::picture(Image{32, 32, 32, false, i})));
        }
        // Numbering starts at 0, so three icons end at 2 and a file with number 3 would be one too
        // many.
        QVERIFY(!QFile::exists(prefix + "3" + extension));
    }

    void saveFailures()
    {
        // The prefix names a file inside a missing folder, and the message must give the folder
        // part, not the whole prefix.
        Run result = run({"icons", path("tres.dll"), "--to", path("falta/ico")});
        QCOMPARE(result.errors, "No existe la carpeta: " + path("falta") + "\n");
        QCOMPARE(result.status, 1);

        // The second icon cannot be read: the first is saved, then the error.
        QList<Group> broken = groups(3);
        // The 24-bit depth and its own seed make these image bytes differ from those of the other
        // groups, so the search below lands on this image.
        broken[1].images = {Image{32, 32, 24, false, 9}};
        QByteArray bytes = TestIcons::program(broken).bytes;
        const qsizetype at = bytes.indexOf(TestIcons::imageData(broken[1].images.first()));
        // Offset 14 is the low byte of the bitmap header's bit count. The old value 24 fits in one
        // byte, so the high byte is already zero and the depth becomes exactly 3.
        bytes[at + 14] = 3; // no such colour depth
        QVERIFY(TestIcons::save(path("roto.exe"), bytes));
        QDir().mkpath(path("rotos"));
        result = run({"icons", path("roto.exe"), "--to", path("rotos/i")});
        // The last part reads as "one icon failed: number 1". Numbers are not closed up after a
        // failure, so the files are i0.ico and i2.ico.
        QCOMPARE(result.errors, "Guardados 2 iconos en: " + path("rotos/i") +
                                    "###.ico. No se han podido leer 1: 1\n");
        QCOMPARE(result.status, 1);
        QCOMPARE(QDir(path("rotos")).entryList(QDir::Files), (QStringList{"i0.ico", "i2.ico"}));

        // A prefix holding "%4" or "%5" is told as typed.
        result = run({"icons", path("roto.exe"), "--to", path("rotos/%4%5")});
        // Such text is what QString::arg takes for a placeholder, so a message built by chained
        // calls could swallow part of the prefix.
        QCOMPARE(result.errors, "Guardados 2 iconos en: " + path("rotos/%4%5") +
                                    "###.ico. No se han podido leer 1: 1\n");
    }

    // Many files in one run: a line with the count of each, their icons under their own names.
    void manyFiles()
    {
        // The second tres.dll has the same file name in another folder, which forces the saved
        // names to be told apart.
        QDir().mkpath(path("otra"));
        QVERIFY(TestIcons::save(path("otra/tres.dll"), TestIcons::program(groups(1)).bytes));
        QDir().mkpath(path("varios"));
        const Run result = run({"icons", path("tres.dll"), path("uno.ico"), path("texto.txt"),
                                path("no-existe"), path("otra/tres.dll"), "--to", path("varios")});
        // With several inputs each count is preceded by the path. A file without icons is counted
        // as 0 here instead of giving the error of a single-file run, and the missing file appears
        // on stderr alone.
        QCOMPARE(result.output, path("tres.dll") + ": Encontrados 3 Icono(s)\n" + path("uno.ico") +
                                    ": Encontrados 1 Icono(s)\n" + path("texto.txt") +
                                    ": Encontrados 0 Icono(s)\n" + path("otra/tres.dll") +
                                    ": Encontrados 1 Icono(s)\n");
        QCOMPARE(result.errors, path("no-existe") + ": Error: (InOutError) File not found\n");
        QCOMPARE(result.status, 1);
        // With several inputs --to names a folder, and each file is called after its input, a dash
        // and the icon's number. The " (2)" names sort first because a space comes before a dash.
        QCOMPARE(QDir(path("varios")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"tres.dll (2)-0.ico", "tres.dll-0.ico", "tres.dll-1.ico",
                              "tres.dll-2.ico", "uno.ico-0.ico"}));
        QVERIFY(TestIcons::samePicture(QImage(path("varios/tres.dll-2.ico"), "ico"),
                                       TestIcons::picture(Image{32, 32, 32, false, 2})));

        const Run counting = run({"icons", path("tres.dll"), path("uno.ico")});
        QCOMPARE(counting.status, 0);
        QCOMPARE(counting.output, path("tres.dll") + ": Encontrados 3 Icono(s)\n" +
                                      path("uno.ico") + ": Encontrados 1 Icono(s)\n");
        // Here the value of --to is itself the folder, so the message gives it whole.
        QCOMPARE(run({"icons", path("tres.dll"), path("uno.ico"), "--to", path("falta")}).errors,
                 "No existe la carpeta: " + path("falta") + "\n");
    }

    // A derived name that is itself an input's name counts on until it is free.
    void derivedNamesStayApart()
    {
        QStringList arguments{"icons"};
        for (const QString &file :
             QStringList{"d1/a.exe", "d2/a.exe", "d3/a.exe (2)", "d4/a.exe (3)"}) {
            QDir().mkpath(path(QFileInfo(file).path()));
            // The list already holds the verb, so the index runs from 1 to 4 and serves as the
            // seed that marks which input a picture came from.
            const int index = int(arguments.size());
            QVERIFY(TestIcons::save(
                path(file),
                TestIcons::program({Group{{Image{32, 32, 32, false, index}}, {}, 1}}).bytes));
            arguments << path(file);
        }
        QDir().mkpath(path("o5"));
        const Run result = run(arguments + QStringList{"--to", path("o5")});
        QCOMPARE(result.status, 0);
        // The second a.exe becomes "a.exe (2)". The third input is really called that, finds the
        // name taken and becomes "a.exe (2) (2)", while "a.exe (3)" is still free for the fourth.
        const QStringList names{"a.exe-0.ico", "a.exe (2)-0.ico", "a.exe (2) (2)-0.ico",
                                "a.exe (3)-0.ico"};
        QCOMPARE(QDir(path("o5")).entryList(QDir::Files).size(), 4);
        // Inputs in order: d1, d2 (a.exe taken), d3 ("a.exe (2)" taken by d2), d4.
        const QList<int> owner{1, 2, 3, 4};
        // Comparing pictures, not just names, shows that no input's icon was saved under another's
        // name.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(
                TestIcons::samePicture(QImage(path("o5/") + names.at(i), "ico"),
                                       TestIcons::picture(Image{32, 32, 32, false, owner.at(i)})),
                qPrintable(names.at(i)));
    }

    // A file with more icons than one file may list: the first ones, and a message.
    void tooManyIcons()
    {
        // One group more than the 20000 that are listed. Images of one pixel at one bit keep the
        // file small, and the modulo keeps the group numbers between 1 and 65535.
        QList<Group> many;
        for (int i = 0; i < 20001; ++i)
            many.append(Group{{Image{1, 1, 1, false, i}}, {}, quint16(i % 65535 + 1)});
        QVERIFY(TestIcons::save(path("muchos.dll"), TestIcons::program(many).bytes));
        const Run result = run({"icons", path("muchos.dll")});
        QCOMPARE(result.output, QString("Encontrados 20000 Icono(s)\n"));
        QCOMPARE(result.errors, QString("El archivo pide más trabajo del que se admite para uno "
                                        "solo: no se han leído o guardado todos sus iconos.\n"));
        QCOMPARE(result.status, 1);

        // Saving stops at the same cap and says so instead of "all saved".
        QDir().mkpath(path("muchos"));
        // The same message must appear on saving, with the first 20000 icons on disk and status 1.
        const Run saving = run({"icons", path("muchos.dll"), "--to", path("muchos/m")});
        QCOMPARE(saving.errors, result.errors);
        QCOMPARE(saving.status, 1);
        QCOMPARE(QDir(path("muchos")).entryList(QDir::Files).size(), 20000);
    }

    // Every size as a PNG with its alpha, for one file and for several.
    void png()
    {
        // One size stored as a bitmap and one as PNG, so both kinds of stored image go through the
        // PNG export.
        QVERIFY(TestIcons::save(
            path("dos.ico"),
            TestIcons::iconFile({Image{16, 16, 32, false, 4}, Image{48, 48, 32, true, 5}})));
        QDir().mkpath(path("png"));
        Run result = run({"icons", path("dos.ico"), "--to", path("png/p"), "--png"});
        QCOMPARE(result.status, 0);
        // The icon's number is followed by the size, since one icon now gives several files.
        QCOMPARE(QDir(path("png")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"p0-16x16.png", "p0-48x48.png"}));
        QVERIFY(TestIcons::samePicture(QImage(path("png/p0-48x48.png"), "png"),
                                       TestIcons::picture(Image{48, 48, 32, true, 5})));
        result = run({"icons", path("dos.ico"), path("uno.ico"), "--to", path("png"), "--png"});
        QCOMPARE(result.status, 0);
        QVERIFY(QFile::exists(path("png/dos.ico-0-16x16.png")));
        QVERIFY(QFile::exists(path("png/uno.ico-0-32x32.png")));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIconsCommandLine)
#include "tst_commandline.moc"
