/*
 * Saves over each kind of thing that can stand at a name and checks the mode, type and content
 * left there. A table row prepares a file, a link, another user's file or nothing in a fresh
 * temporary directory, AtomicFile::replace writes over it, and lstat reads the result. The
 * expected mode comes from the row itself or, for -1, from the umask of the test process.
 */
#include "common/AtomicFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Whatever stood at a name before a save, the saved file's mode is ours to choose.
class TestAtomicFile : public QObject
{
    Q_OBJECT

    static mode_t modeOf(const QString &path)
    {
        // lstat does not follow links, so a link still standing at the path would fail the S_ISREG
        // check below. A failed call gives 0, which is not a regular file's mode either.
        struct stat info = {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
    }

    static mode_t fresh()
    {
        // The umask can only be read by setting it, so it goes to 0 for a moment and is put back
        // at once. With a mask of 022 the result is 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }

private slots:
    void modeOfTheSavedFile_data()
    {
        QTest::addColumn<QString>("before"); // what stands at the name: file, link, other, none
        QTest::addColumn<int>("oldMode");
        QTest::addColumn<int>("expected"); // -1: a new file's mode
        QTest::newRow("own plain file") << "file" << 0640 << 0640;
        // An own file keeps its permission bits but loses the special ones: 04755 becomes 0755,
        // and 03775 in the next row becomes 0775.
        QTest::newRow("own file, set-user-id") << "file" << 04755 << 0755;
        QTest::newRow("own file, set-group-id and sticky") << "file" << 03775 << 0775;
        QTest::newRow("link to a set-user-id program") << "link" << 04755 << -1;
        QTest::newRow("another user's file") << "other" << 04755 << -1;
        QTest::newRow("nothing") << "none" << 0 << -1;
    }

    void modeOfTheSavedFile()
    {
        QFETCH(QString, before);
        QFETCH(int, oldMode);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("herramienta"));
        const QString program = dir.filePath(QStringLiteral("programa"));
        // In the link row the old content and mode belong to the program, and the link to it is
        // made afterwards. In the other rows they belong to the path that is saved.
        const QString planted = before == QLatin1String("link") ? program : path;
        if (before != QLatin1String("none")) {
            QVERIFY(AtomicFile::replace(planted, "viejo"));
            QCOMPARE(::chmod(QFile::encodeName(planted).constData(), mode_t(oldMode)), 0);
        }
        if (before == QLatin1String("link"))
            QVERIFY(QFile::link(program, path));
        if (before == QLatin1String("other")) {
            if (::geteuid() != 0)
                QSKIP("Only root can give a file to another user");
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }

        QVERIFY(AtomicFile::replace(path, "nuevo"));

        // The mask 07777 drops the file type but keeps set-user-id, set-group-id and sticky, so a
        // special bit left over would show as a difference.
        QCOMPARE(int(modeOf(path) & 07777), expected < 0 ? int(fresh()) : expected);
        QVERIFY(S_ISREG(modeOf(path)));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("nuevo"));
        if (before == QLatin1String("link")) {
            // The link was replaced, not followed: the program it named is as it was.
            QCOMPARE(int(modeOf(program) & 07777), oldMode);
            QFile untouched(program);
            QVERIFY(untouched.open(QIODevice::ReadOnly));
            QCOMPARE(untouched.readAll(), QByteArray("viejo"));
        }
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
