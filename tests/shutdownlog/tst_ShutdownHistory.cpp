#include "common/KorError.h"
#include "common/ShutdownHistory.h"

#include "../common/BoundedChild.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestShutdownHistory : public QObject
{
    Q_OBJECT

private slots:
    void oneEntryPerBoot()
    {
        QTemporaryDir dir;
        ShutdownHistory history(dir.filePath(QStringLiteral("state/korvanix/cortes.hist")));
        QVERIFY(!ShutdownHistory::lastCut(history.path()));

        QVERIFY(history.noteBoot(at(8500), "b1", at(1000)));
        // The same boot again, also with its time trimmed by the clock, adds nothing.
        QVERIFY(!history.noteBoot(at(8500), "b1", at(9000)));
        QVERIFY(!history.noteBoot(at(8560), "b1", at(9000)));
        // A later boot with no new record: the cut was counted already.
        QVERIFY(!history.noteBoot(at(20000), "b2", at(1000)));
        QVERIFY(history.noteBoot(at(29000), "b3", at(30000)));

        const QList<ShutdownCut> entries = history.all();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].cut, at(1000));
        QCOMPARE(entries[0].boot, at(8500));
        QCOMPARE(entries[0].seconds(), 7500);
        QVERIFY(!entries[0].clockJumped);
        const std::optional<ShutdownCut> last = ShutdownHistory::lastCut(history.path());
        QVERIFY(last);
        QCOMPARE(last->cut, at(30000));
        QVERIFY(last->clockJumped);
    }

    // The first recording of a boot leaves no cut; a later start of the suite in that boot finds
    // that boot's own record, which is no cut either.
    void firstUseInABoot()
    {
        QTemporaryDir dir;
        ShutdownHistory history(dir.filePath(QStringLiteral("cortes.hist")));
        QVERIFY(!history.noteBoot(at(8500), "b1", QDateTime()));
        QVERIFY(!history.noteBoot(at(8500), "b1", at(9000)));
        QVERIFY(history.all().isEmpty());
        // Without ids, boot times a second apart are one boot.
        QVERIFY(!history.noteBoot(at(50000), "", QDateTime()));
        QVERIFY(!history.noteBoot(at(50001), "", at(50100)));
        QVERIFY(history.noteBoot(at(60000), "", at(50100)));
        QCOMPARE(history.all().size(), 1);
    }

    // A damaged or planted file: bad lines are skipped, only the tail is read, and a rewrite
    // keeps the newest entries only.
    void untrustedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cortes.hist"));
        QByteArray bytes = "basura\n1 2 3 4\n-x 5\n- 7 id\n";
        for (int i = 0; i < 20000; ++i)
            bytes += QByteArray::number(100000 + 2 * i) + ' ' + QByteArray::number(100001 + 2 * i) +
                     '\n';
        writeFile(path, bytes);
        ShutdownHistory history(path);
        QList<ShutdownCut> entries = history.all();
        QCOMPARE(entries.size(), ShutdownHistory::MaxEntries);
        QCOMPARE(entries.last().cut, at(100000 + 2 * 19999));

        QVERIFY(history.noteBoot(at(600000), "otro", at(500000)));
        QVERIFY(QFileInfo(path).size() < 64 * 1024);
        entries = history.all();
        QCOMPARE(entries.size(), ShutdownHistory::MaxEntries);
        QCOMPARE(entries.last().boot, at(600000));
        QCOMPARE(entries.first().cut, at(100000 + 2 * (20000 - ShutdownHistory::MaxEntries + 1)));

        // An id that is not one short word is not written.
        QVERIFY(!history.noteBoot(at(700000), "dos\npalabras", QDateTime()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written.endsWith("\n- 700000\n"));
        QVERIFY(!written.contains("palabras"));
    }

    // The clock was set while a boot ran (a wrong hardware clock put right by the network): the
    // boot keeps its new time and the step, and every rewrite keeps both.
    void clockSetWhileABootRuns_data()
    {
        QTest::addColumn<qint64>("moved");
        QTest::addColumn<qint64>("step");
        QTest::newRow("forward an hour") << qint64(3600) << qint64(3600);
        QTest::newRow("back an hour") << qint64(-3600) << qint64(-3600);
        QTest::newRow("a minute is no jump") << qint64(60) << qint64(0);
    }

    void clockSetWhileABootRuns()
    {
        QFETCH(qint64, moved);
        QFETCH(qint64, step);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cortes.hist"));
        ShutdownHistory history(path);
        QVERIFY(history.noteBoot(at(100000), "b1", at(90000)));
        QCOMPARE(history.noteBoot(at(100000 + moved), "b1", at(90000)), step != 0);
        QVERIFY(history.noteBoot(at(200000), "b2", at(190000)));
        const QList<ShutdownCut> cuts = history.all();
        QCOMPARE(cuts.size(), 2);
        QCOMPARE(cuts[0].clockStep, step);
        QCOMPARE(cuts[0].boot, at(100000 + (step != 0 ? moved : 0)));
        QCOMPARE(cuts[1].clockStep, qint64(0));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray lines = file.readAll();
        // Each boot's own line stays as it always was; the step is a line of its own.
        const QByteArray boot = "90000 " + QByteArray::number(cuts[0].boot.toSecsSinceEpoch());
        QVERIFY(lines.startsWith(boot + " b1\n"));
        QCOMPARE(lines.contains("salto " + QByteArray::number(step) + ' '), step != 0);
    }

    // A history that is no regular file is refused at once, never read through nor replaced.
    void historyThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link") << "link";
        QTest::newRow("folder") << "folder";
    }

    void historyThatIsNoFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cortes.hist"));
        const QByteArray name = QFile::encodeName(path);
        if (kind == "fifo") {
            QCOMPARE(mkfifo(name.constData(), 0600), 0);
        } else if (kind == "link") {
            writeFile(dir.filePath(QStringLiteral("otro")), "1000 8500 b1\n");
            QCOMPARE(symlink("otro", name.constData()), 0);
        } else {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cortes.hist")));
        }
        QVERIFY(refusedInChild([&path] { ShutdownHistory(path).all(); }, path));
        QVERIFY(!ShutdownHistory::lastCut(path));
        ShutdownHistory history(path);
        QVERIFY_THROWS_EXCEPTION(KorError, history.noteBoot(at(20000), "b2", at(19000)));
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), kind == "link");
        QCOMPARE(after.isDir(), kind == "folder");
        if (kind == "link")
            QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("otro"))).size(), 13);
    }

    void unwritable()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("korvanix")), "un archivo");
        ShutdownHistory history(dir.filePath(QStringLiteral("korvanix/cortes.hist")));
        QVERIFY_THROWS_EXCEPTION(InOutError, history.noteBoot(at(2), "b", at(1)));
    }

    void stateFolder()
    {
        const QByteArray saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/var/tmp/estado/");
        QCOMPARE(ShutdownHistory::defaultPath(),
                 QStringLiteral("/var/tmp/estado/korvanix/cortes.hist"));
        qputenv("XDG_STATE_HOME", "relativo");
        QCOMPARE(ShutdownHistory::stateFolder(),
                 QDir::homePath() + QStringLiteral("/.local/state/korvanix"));
        if (saved.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", saved);
    }
};

QTEST_GUILESS_MAIN(TestShutdownHistory)
#include "tst_ShutdownHistory.moc"
