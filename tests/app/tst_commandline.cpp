/*
 * Starts the built program as a child process and compares its exit status, standard output and
 * standard error with what a user should see. A data table drives the command-line cases through
 * one test method, and a separate test covers the start without arguments. Both go through the
 * same helper, which strips the display settings from the child's environment and collects the
 * results once it has ended.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

// The program's own command line, run as a user runs it: without a display unless a test
// says otherwise.
class TestAppCommandLine : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 on a timeout or a crash, so neither can pass for an expected exit code.
        int status = -1;
        QString out;
        QString errors;
    };

    static Run run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit the desktop session of whoever runs the tests and
        // could open a window.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KVX_BINARY), arguments);
        Run result;
        // After 30 seconds without an end, the untouched result goes back and the status
        // comparison fails.
        if (!process.waitForFinished(30000))
            return result;
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private slots:
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("errors");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "korvanix split"
                              << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "korvanix 2."
                                 << "";
        QTest::newRow("unknown verb") << QStringList{"icono", "x"} << 2 << ""
                                      << "Uso: ";
        QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << ""
                                        << "Uso: ";
        QTest::newRow("verb misused") << QStringList{"split"} << 2 << ""
                                      << "Uso: korvanix split ARCHIVO";
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, errors);
        const Run result = run(arguments);
        QCOMPARE(result.status, status);
        // An empty expectation demands empty output; otherwise the text may stand anywhere in
        // standard output, while errors must begin with it.
        QVERIFY2(out.isEmpty() ? result.out.isEmpty() : result.out.contains(out),
                 qPrintable(result.out));
        QVERIFY2(errors.isEmpty() ? result.errors.isEmpty() : result.errors.startsWith(errors),
                 qPrintable(result.errors));
    }

    void suiteWithoutDisplaySaysSoInSpanish()
    {
        const Run result = run({});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.errors,
                 QStringLiteral("Korvanix necesita una sesión gráfica: no se ha podido abrir la "
                                "pantalla.\n"));
    }
};

// The test process itself creates no GUI application, so it also runs without a display.
QTEST_GUILESS_MAIN(TestAppCommandLine)
#include "tst_commandline.moc"
