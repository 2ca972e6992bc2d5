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
    int status = -1;
    QString errors;
};

namespace {

Run run(const QStringList &arguments)
{
    Run result;
    QTemporaryFile capture;
    if (!capture.open())
        return result;
    std::fflush(stderr);
    const int savedErr = ::dup(STDERR_FILENO);
    const int savedIn = ::dup(STDIN_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(capture.handle(), STDERR_FILENO);
    ::dup2(null, STDIN_FILENO);
    result.status = runSplitterCommand(arguments);
    std::fflush(stderr);
    ::dup2(savedErr, STDERR_FILENO);
    ::dup2(savedIn, STDIN_FILENO);
    ::close(savedErr);
    ::close(savedIn);
    ::close(null);
    result.errors = QString::fromUtf8(SplitterFiles::read(capture.fileName()));
    return result;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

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

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(SplitterFiles::make(dir.filePath("f"), 10));
        QDir::setCurrent(dir.path());
        const Run result = run(arguments);
        QCOMPARE(result.status, status);
        // Wrong usage prints nothing here: the command table adds the usage line.
        QVERIFY2(message.isEmpty() ? result.errors.isEmpty() : result.errors.startsWith(message),
                 qPrintable(result.errors));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"f"});
    }

    void splitThenJoinAndDelete()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("trozos"));
        QVERIFY(QDir(dir.path()).mkpath("unido"));
        const QString source = dir.filePath("datos.zip");
        QVERIFY(SplitterFiles::make(source, 2800000));
        const QString base = dir.filePath("trozos/datos.zip");

        Run result = run({"split", source, "--size", "1400K", "--to", dir.filePath("trozos")});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.errors,
                 "Proceso finalizado.\nEl archivo indice se ha guardado en: " + base + ".kvt\n");
        QCOMPARE(SplitterFiles::read(base + ".kvt"), QByteArray("2\r\n1400832\r\n1399168\r\n"));

        result = run({"join", base + ".kvt", "--to", dir.filePath("unido"), "--delete"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.errors, "Antes de pegar los archivos se va a comprobar su integridad\n"
                                "Todos los archivos están correctos. se va a proceder al pegado\n"
                                "Pegados todos los trozos en: \"" +
                                    dir.filePath("unido/datos.zip") + "\"\nProceso terminado\n");
        QVERIFY(SplitterFiles::same(source, dir.filePath("unido/datos.zip")));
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
        piece[7] = char(piece[7] ^ 0x40);
        QVERIFY(SplitterFiles::write(source + ".002", piece));
        QVERIFY(QDir(dir.path()).mkpath("unido"));
        const Run result =
            run({"join", source + ".kvt", "--to", dir.filePath("unido"), "--delete"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.errors.contains("ERROR: el archivo pegado " +
                                        dir.filePath("unido/datos.zip") + " no coincide con " +
                                        source + ".crc (CRC32 "),
                 qPrintable(result.errors));
        for (const char *kept : {".001", ".002", ".003", ".kvt", ".crc"})
            QVERIFY(QFileInfo::exists(source + kept));
    }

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
        QCOMPARE(QProcess::execute("split", {"-b", "1000", "--numeric-suffixes=1", "-a", "3",
                                             source, base + "."}),
                 0);
        QVERIFY(QFileInfo::exists(base + ".011") && !QFileInfo::exists(base + ".012"));
        const QByteArray bytes = SplitterFiles::read(source);
        if (!crcFile.isEmpty()) {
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
        QVERIFY2(result.errors.startsWith(
                     said + (crcFile.isEmpty()
                                 ? QStringLiteral("\n")
                                 : "\nEl archivo pegado se comprobará con " + base + ".crc.\n")),
                 qPrintable(result.errors));
        QCOMPARE(SplitterFiles::read(dir.filePath("unido/" + output)), bytes);
        QVERIFY(QFileInfo::exists(base + ".001"));
    }

    void defaultsToCurrentFolderInMegabytes()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576 + 5));
        QVERIFY(QDir(dir.path()).mkpath("aqui"));
        QDir::setCurrent(dir.filePath("aqui"));
        QCOMPARE(run({"split", source, "--size", "2M"}).status, 0);
        QCOMPARE(SplitterFiles::read(dir.filePath("aqui/a.bin.kvt")),
                 QByteArray("2\r\n2097152\r\n1048581\r\n"));
    }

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
        QCOMPARE(run({"split", source, "--size", "1K", "--to", dir.path()}).status, 0);
        const QString second = dir.filePath("d.bin.002");
        if (damage == 0 || damage == 3)
            QVERIFY(QFile::remove(second));
        if (damage == 1)
            QVERIFY(SplitterFiles::write(second, "x"));
        std::optional<SplitterFiles::Fifo> fifo;
        if (damage == 3) {
            QVERIFY(fifo.emplace(second).made());
            QVERIFY(SplitterFiles::write(source + ".kvt", "3\r\n2048\r\n0\r\n904\r\n"));
        }
        if (damage != 2)
            QVERIFY(QFile::remove(source));
        else
            QVERIFY(SplitterFiles::write(source, "antiguo"));
        const Run result = run({"join", source + ".kvt", "--to", dir.path(), "--delete"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.errors.trimmed().endsWith(lastLine), qPrintable(result.errors));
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
        if (joining) {
            QCOMPARE(run({"split", source, "--size", "1K", "--to", dir.path()}).status, 0);
            planted = dir.filePath("unido/d.bin");
            arguments = QStringList{"join", source + ".kvt", "--to", dir.filePath("unido")};
        } else {
            QVERIFY(SplitterFiles::write(source + ".001", "antiguo"));
            planted = source + ".002";
            arguments = QStringList{"split", source, "--size", "1K", "--to", dir.path()};
        }
        QVERIFY(QFile::link(outside, planted));
        if (yes)
            arguments.append("--yes");
        const Run result = run(arguments);
        QVERIFY(!QFileInfo::exists(outside));
        if (!yes) {
            QCOMPARE(result.status, 1);
            const QString named = joining ? planted : source + ".001 (y 1 más)";
            QVERIFY2(result.errors.endsWith("Ya existe el archivo: " + named +
                                            ". Con --yes se sobreescribe\nProceso cancelado\n"),
                     qPrintable(result.errors));
            QVERIFY(QFileInfo(planted).isSymLink());
            return;
        }
        QCOMPARE(result.status, 0);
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
        QVERIFY(SplitterFiles::write(dir.filePath("d.bin.001"), QByteArray(1400832, 'a')));
        QVERIFY(SplitterFiles::write(dir.filePath("d.bin.kvt"), index));
        QVERIFY(QDir(dir.path()).mkdir("unido"));
        const Run result = run({"join", dir.filePath("d.bin.kvt"), "--to", dir.filePath("unido")});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.errors, "Error: (ConvertError) " + message + "\n");
        QVERIFY(QDir(dir.filePath("unido")).isEmpty());
    }

    // A write that fails half-way (file size limit) ends with the error and a failure status.
    void writeFailureFails()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("d.bin");
        QVERIFY(SplitterFiles::make(source, 3 * 1048576));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{1048576, 1048576};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            const Run result = run({"split", source, "--size", "2M", "--to", dir.path()});
            ::_exit(result.status == 1 &&
                            result.errors == QLatin1String("Error: (InOutError) I/O error 27\n")
                        ? 0
                        : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!QFileInfo::exists(source + ".kvt"));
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
            const Run result = run({"split", source, "--size", "1M", "--to", dir.path()});
            ::_exit(result.status == 130 && result.errors == QLatin1String("Proceso cancelado\n")
                        ? 0
                        : 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(source + ".001"), 10000);
        QCOMPARE(::kill(child, SIGINT), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!QFileInfo::exists(source + ".kvt"));
        int whole = 0;
        for (int n = 1; n <= 768; ++n) {
            const QFileInfo piece(PieceNaming::pieceName(source, n));
            if (!piece.exists())
                break;
            QCOMPARE(piece.size(), 1048576);
            ++whole;
        }
        QVERIFY(whole < 768);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
