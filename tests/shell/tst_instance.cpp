/*
 * Checks who may hold the marker and where it lies by default. Real processes show that the lock
 * lasts as long as its holder; two objects in one process show that the refusal needs no second
 * program. The path cases call defaultPath() under a changed environment and, in some rows, with
 * something unsuitable already at the shared name. The tests work in temporary folders of their
 * own and so share no marker.
 */
#include "shell/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// The marker between real processes: refused while the holder runs, free once it was killed.
class TestInstance : public QObject
{
    Q_OBJECT
private:
    static void startHolder(QProcess &process, const QString &marker)
    {
        process.start(QStringLiteral(MARKER_HOLDER), {marker});
        QVERIFY(process.waitForStarted());
    }

private slots:
    void refusedWhileRunningFreeAfterKill()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("korvanix"));

        QProcess first;
        startHolder(first, marker);
        // The second process starts only after "held" was read, so it cannot win a race for the
        // marker.
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("held"));

        QProcess second;
        startHolder(second, marker);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("refused"));
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill(); // SIGKILL: no clean-up of its own, the kernel drops the lock
        // kill() only sends the signal. The lock goes when the process has really ended, so the
        // third may start only after this wait.
        QVERIFY(first.waitForFinished(10000));

        QProcess third;
        startHolder(third, marker);
        QVERIFY(third.waitForReadyRead(10000));
        QCOMPARE(third.readLine().trimmed(), QByteArray("held"));
        third.kill();
        QVERIFY(third.waitForFinished(10000));
    }

    void sameProcessSecondHolderRefused()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("korvanix"));
        // A pointer, so that reset() can release the marker in the middle of the test. A lock
        // owned by the whole process, such as one from fcntl, would let the second object in.
        auto holder = std::make_unique<SingleInstance>(marker);
        QVERIFY(!holder->anotherIsRunning());
        QVERIFY(SingleInstance(marker).anotherIsRunning());
        holder.reset();
        QVERIFY(!SingleInstance(marker).anotherIsRunning());
    }

    void unusableMarkerDoesNotStopTheSuite()
    {
        QTemporaryDir dir;
        // The folder "missing" does not exist, so the marker cannot be created there. The answer
        // must still be false, which keeps nobody from starting.
        QVERIFY(
            !SingleInstance(dir.filePath(QStringLiteral("missing/korvanix"))).anotherIsRunning());
    }

    void defaultPathPerUser_data()
    {
        QTest::addColumn<QByteArray>("runtime");
        QTest::addColumn<QString>("planted"); // what another user left at the shared name
        QTest::addColumn<QString>("expected");
        // For user id 1000 the expected marker is "/korvanix-1000/korvanix" below the temporary
        // folder. In the runtime column "RUN" is replaced by a real folder, an empty value unsets
        // the variable, and other values are used as they are.
        const QString shared = QStringLiteral("/korvanix-%1").arg(::getuid());
        const QString state = QStringLiteral("/state/korvanix/korvanix.marker");
        QTest::newRow("runtime folder") << QByteArray("RUN") << ""
                                        << "/run/korvanix";
        QTest::newRow("no runtime folder") << QByteArray() << "" << shared + "/korvanix";
        QTest::newRow("runtime folder missing")
            << QByteArray("/nonexistent/run") << "" << shared + "/korvanix";
        QTest::newRow("relative runtime folder") << QByteArray("run") << "" << shared + "/korvanix";
        QTest::newRow("planted link") << QByteArray() << "link" << state;
        QTest::newRow("planted file") << QByteArray() << "file" << state;
        QTest::newRow("folder open to others") << QByteArray() << "open" << state;
    }

    void defaultPathPerUser()
    {
        QFETCH(QByteArray, runtime);
        QFETCH(QString, planted);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("run")));
        const QString shared = dir.filePath(QStringLiteral("korvanix-%1").arg(::getuid()));
        // The link leads to a real folder of this same user, so ownership alone would not give it
        // away. In the last case chmod() follows mkdir() because the umask could take bits out of
        // 0777.
        if (planted == QLatin1String("link"))
            QVERIFY(QFile::link(dir.path(), shared));
        else if (planted == QLatin1String("file"))
            QVERIFY(QFile(shared).open(QIODevice::WriteOnly));
        else if (planted == QLatin1String("open"))
            QVERIFY(QDir().mkdir(shared) && ::chmod(QFile::encodeName(shared), 0777) == 0);

        // Saved here and put back before the first check, since a failing QCOMPARE returns at once
        // and would leave later rows with the changed environment.
        const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("TMPDIR"),
                                    qgetenv("XDG_STATE_HOME")};
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime == "RUN"
                                           ? QFile::encodeName(dir.filePath(QStringLiteral("run")))
                                           : runtime);
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("state"))));
        const QString path = SingleInstance::defaultPath();
        qputenv("XDG_RUNTIME_DIR", saved[0]);
        qputenv("TMPDIR", saved[1]);
        qputenv("XDG_STATE_HOME", saved[2]);

        QCOMPARE(path, dir.path() + expected);
        QFileInfo folder(QFileInfo(path).absolutePath());
        QVERIFY(folder.isDir() && !folder.isSymLink());
        // Only the rows that end in the shared folder: "/run/korvanix" lacks the user id and the
        // state path ends in ".marker".
        if (expected.endsWith(QLatin1String("-") + QString::number(::getuid()) + "/korvanix"))
            QCOMPARE(folder.permissions() & (QFile::ReadOther | QFile::WriteOther |
                                             QFile::ReadGroup | QFile::WriteGroup),
                     QFile::Permissions());
        QVERIFY(!SingleInstance(path).anotherIsRunning());
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
