#include "shell/SingleInstance.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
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
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("held"));

        QProcess second;
        startHolder(second, marker);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("refused"));
        QCOMPARE(second.exitCode(), 3);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill(); // SIGKILL: no clean-up of its own, the kernel drops the lock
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
        auto holder = std::make_unique<SingleInstance>(marker);
        QVERIFY(!holder->anotherIsRunning());
        QVERIFY(SingleInstance(marker).anotherIsRunning());
        holder.reset();
        QVERIFY(!SingleInstance(marker).anotherIsRunning());
    }

    void unusableMarkerDoesNotStopTheSuite()
    {
        QTemporaryDir dir;
        QVERIFY(
            !SingleInstance(dir.filePath(QStringLiteral("missing/korvanix"))).anotherIsRunning());
    }

    void defaultPathPerUser_data()
    {
        QTest::addColumn<QByteArray>("runtime");
        QTest::addColumn<QString>("expected");
        const QString perUser = QDir::tempPath() + QStringLiteral("/korvanix-%1").arg(::getuid());
        QTest::newRow("runtime folder") << QFile::encodeName(QDir::tempPath())
                                        << QDir::tempPath() + QStringLiteral("/korvanix");
        QTest::newRow("no runtime folder") << QByteArray() << perUser;
        QTest::newRow("runtime folder missing") << QByteArray("/nonexistent/run") << perUser;
        QTest::newRow("relative runtime folder") << QByteArray("run") << perUser;
    }

    void defaultPathPerUser()
    {
        QFETCH(QByteArray, runtime);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        const QString path = SingleInstance::defaultPath();
        qputenv("XDG_RUNTIME_DIR", saved);
        QCOMPARE(path, expected);
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
