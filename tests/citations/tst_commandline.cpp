/*
 * Calls runCitationsCommand inside the test process and compares its exit status, the bytes on
 * stdout and the text on stderr. run() does this for every test: it writes the input to a
 * temporary file, points the three standard descriptors at files, calls the command, puts the
 * descriptors back and reads the files. The cleaned text is expected on stdout and the count or an
 * error on stderr, so the two are kept apart.
 */
#include "citations/CitationsCommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The status stays -1 when the input file cannot be written, which no test expects. The output is
// kept as raw bytes because some rows hold invalid UTF-8.
struct Run
{
    int status = -1;
    QByteArray output;
    QString errors;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure. The file closes on return, so run() can open it again by path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the command with `input` on stdin and stdout and stderr kept in files.
Run run(const QStringList &arguments, const QByteArray &input = {})
{
    Run result;
    QTemporaryDir dir;
    const QString in = dir.filePath("in"), out = dir.filePath("out"), err = dir.filePath("err");
    if (!writeFile(in, input))
        return result;
    // Text still buffered by the test's own reports would otherwise be written into the capture
    // files once the descriptors are switched.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the real streams, in the order 0, 1, 2, so that the index is also the descriptor
    // to restore.
    const int saved[] = {::dup(STDIN_FILENO), ::dup(STDOUT_FILENO), ::dup(STDERR_FILENO)};
    const int inFd = ::open(QFile::encodeName(in).constData(), O_RDONLY);
    const int outFd = ::open(QFile::encodeName(out).constData(), O_WRONLY | O_CREAT, 0600);
    const int errFd = ::open(QFile::encodeName(err).constData(), O_WRONLY | O_CREAT, 0600);
    ::dup2(inFd, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    result.status = runCitationsCommand(arguments);
    // Must come before the restore: what is still buffered for stderr belongs in the error file.
    std::fflush(stderr);
    for (int fd = 0; fd < 3; ++fd) {
        ::dup2(saved[fd], fd);
        ::close(saved[fd]);
    }
    ::close(inFd);
    ::close(outFd);
    ::close(errFd);
    // Read before returning, because the temporary folder is deleted together with `dir`.
    result.output = readFile(out);
    result.errors = QString::fromUtf8(readFile(err));
    return result;
}

// The whole of stderr after a success, the number taking the place of %1.
const QString counted = QStringLiteral("Parentesis con citas bíblicas eliminadas: %1\n");

} // namespace

class TestCitationsCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void cleansStandardInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("removed");
        QTest::newRow("two citations") << QByteArray("Dijo (Mateo 5:3) y (Lucas 6:20) fin.\n")
                                       << QByteArray("Dijo  y  fin.\n") << 2;
        // CR LF, a lone CR and the missing last newline must come out as they went in; any
        // text-mode conversion would show here.
        QTest::newRow("line ends and no last newline")
            << QByteArray("a (Jn 1:1)\r\nb\rc (Sal 23)") << QByteArray("a \r\nb\rc ") << 2;
        QTest::newRow("invalid UTF-8 kept")
            << QByteArray("\xfe\xff (Mt 1) \xc3(") << QByteArray("\xfe\xff  \xc3(") << 1;
        QTest::newRow("nothing to remove") << QByteArray("( Mt 5)") << QByteArray("( Mt 5)") << 0;
        QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
    }

    void cleansStandardInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(int, removed);
        // The first argument is the command's own name. No further argument and "-" both mean
        // standard input.
        for (const QStringList &arguments :
             {QStringList{"citations"}, QStringList{"citations", "-"}}) {
            const Run result = run(arguments, input);
            QCOMPARE(result.status, 0);
            QCOMPARE(result.output, output);
            QCOMPARE(result.errors, counted.arg(removed));
        }
    }

    void cleansFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("texto.txt");
        const QByteArray text("Así (Mt 5:3; Lu 6:20) es (Compárese con Is 1).");
        QVERIFY(writeFile(path, text));
        // Standard input is empty here, so the output can come only from the file.
        const Run result = run({"citations", path});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.output, QByteArray("Así  es ."));
        QCOMPARE(result.errors, counted.arg(2));
        // The result goes to stdout alone; the file that was read keeps its text.
        QCOMPARE(readFile(path), text);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errors");
        // Wrong arguments give status 2 and no message; a path that cannot be read gives status 1
        // and an error line.
        QTest::newRow("two files") << QStringList{"citations", "a", "b"} << 2 << "";
        QTest::newRow("option") << QStringList{"citations", "--all"} << 2 << "";
        QTest::newRow("missing file") << QStringList{"citations", "no-existe.txt"} << 1
                                      << "Error: (InOutError) File not found\n";
        QTest::newRow("folder") << QStringList{"citations", "/"} << 1
                                << "Error: (InOutError) I/O error 21\n";
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, errors);
        // A citation waits on standard input, so the empty output checked below also shows that a
        // refused call does not fall back to reading it.
        const Run result = run(arguments, "(Mt 1)");
        QCOMPARE(result.status, status);
        QCOMPARE(result.output, QByteArray());
        QCOMPARE(result.errors, errors);
    }
};

QTEST_GUILESS_MAIN(TestCitationsCommandLine)
#include "tst_commandline.moc"
