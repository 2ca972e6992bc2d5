/*
 * Tests reading and writing ini files through IniFile, down to the exact bytes left on disk. Most
 * tests write a fixture into a shared temporary folder, open it, and compare either the value read
 * or the whole file afterwards, so line ends and the code page count as much as the keys. Tests
 * that need a resource limit, another user or a second writer fork a child, and the parent judges
 * it by its exit status, where 0 means success. Limits and user changes made there end with the
 * child and do not touch later tests.
 */
#include "common/IniFile.h"
#include "common/KorError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and removed together with this object. Fixtures get a fresh name each,
    // so one test does not see what another wrote.
    QTemporaryDir m_dir;

    QString pathWith(const QByteArray &content)
    {
        // Static, so the number goes on rising from call to call and from row to row: f1.kvo,
        // f2.kvo and so on.
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("f%1.kvo").arg(++n));
        QFile file(path);
        // A fixture that is missing or cut short would make the later checks meaningless, so the
        // whole run is aborted instead of failing one test.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write fixture");
        return path;
    }

    // A file that cannot be opened looks the same as an empty one. The callers compare with
    // content that is not empty, so a missing file still fails their checks.
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs `job` in a child process and returns its exit status (-1 when it did not exit).
    static int inChild(const std::function<int()> &job)
    {
        const pid_t child = fork();
        // The child must end here. If it returned, it would carry on with the remaining tests as a
        // second copy of the program; _exit also skips flushing the output buffers it inherited
        // from the parent.
        if (child == 0)
            _exit(job());
        int status = 0;
        // A child killed by a signal, for instance for using too much CPU time, did not exit and
        // gives -1, which cannot be confused with the statuses 0 to 3 the jobs return.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Raw Windows-1252 bytes: \xe1 is "á", and the escape ends there because "l" is not a
        // hexadecimal digit. The blanks around "=" and at the end of the value are there to be
        // trimmed.
        const QByteArray ini =
            "[Cobrix]\r\nNombre=Ana\r\nCiudad = M\xe1laga \r\n\r\n[Otro]\r\nx=1\r\n";
        QTest::newRow("plain") << ini << "Cobrix"
                               << "Nombre"
                               << "Ana";
        QTest::newRow("names ignore case") << ini << "cOBRIX"
                                           << "NOMBRE"
                                           << "Ana";
        QTest::newRow("value trimmed, cp1252") << ini << "Cobrix"
                                               << "ciudad"
                                               << "Málaga";
        // The key x does exist, but only under [Otro]. The search has to stop at the next section
        // header, so the default comes back.
        QTest::newRow("missing key") << ini << "Cobrix"
                                     << "x"
                                     << "def";
        QTest::newRow("missing section") << ini << "Nada"
                                         << "Nombre"
                                         << "def";
        QTest::newRow("key of next section") << ini << "Otro"
                                             << "x"
                                             << "1";
        QTest::newRow("LF only") << QByteArray("[s]\nk=v\n") << "s"
                                 << "k"
                                 << "v";
        // A key that is present with nothing after "=" is an empty value, not a missing key: the
        // result is "" and not the default "def".
        QTest::newRow("empty value") << QByteArray("[s]\r\nk=\r\n") << "s"
                                     << "k"
                                     << "";
    }

    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(IniFile(pathWith(content)).readString(section, key, QStringLiteral("def")),
                 expected);
    }

    void missingFileReadsDefaults()
    {
        const IniFile ini(m_dir.filePath(QStringLiteral("none.kvo")));
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ini.readBool(QStringLiteral("s"), QStringLiteral("k"), true), true);
    }

    void booleans_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("1") << false << true;
        QTest::newRow("0") << QByteArray("0") << true << false;
        // The value is taken as a number, and one other than 0 is true. Words such as "si" or
        // "true" are not numbers, so the rows below get the default back, whichever it is.
        QTest::newRow("non-zero") << QByteArray("-7") << false << true;
        QTest::newRow("not a number keeps default") << QByteArray("si") << true << true;
        QTest::newRow("not a number keeps default false") << QByteArray("true") << false << false;
        QTest::newRow("empty keeps default") << QByteArray("") << true << true;
    }

    void booleans()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        // The file holds s and b in lower case and the read asks for S and B, so each row also
        // depends on names being matched without regard to case.
        const IniFile ini(pathWith("[s]\r\nb=" + value + "\r\n"));
        QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("B"), defaultValue), expected);
    }

    void writeKeepsOtherLinesByteForByte()
    {
        const QByteArray before = "; comment\r\n[Cobrix]\r\nNombre=Ana\r\nweird line\r\n"
                                  "numfac=7\r\n\r\n[Postil_smtp]\r\nhost=x\r\n";
        const QString path = pathWith(before);
        IniFile ini(path);
        // The section and key are found whatever their case. The header keeps its spelling in the
        // file, while the replaced line takes the caller's: "numfac=7" becomes "NUMFAC=8". The
        // comment and the line without "=" must survive untouched.
        ini.writeString(QStringLiteral("cobrix"), QStringLiteral("NUMFAC"), QStringLiteral("8"));
        QCOMPARE(bytesOf(path), QByteArray("; comment\r\n[Cobrix]\r\nNombre=Ana\r\nweird line\r\n"
                                           "NUMFAC=8\r\n\r\n[Postil_smtp]\r\nhost=x\r\n"));
    }

    void writeAddsKeyAtEndOfSection()
    {
        const QString path = pathWith("[a]\r\nx=1\r\n\r\n[b]\r\ny=2");
        IniFile ini(path);
        ini.writeString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
        ini.writeString(QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("4"));
        // The key z goes after x=1 and before the blank line that separates the sections. The last
        // line had no line end: it gains one when w=4 is added, and the new last line is again
        // left without.
        QCOMPARE(bytesOf(path), QByteArray("[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\nw=4"));
    }

    void firstWriteCreatesFileAndSection()
    {
        const QString path = m_dir.filePath(QStringLiteral("new.kvo"));
        IniFile ini(path);
        ini.writeBool(QStringLiteral("Cobrix"), QStringLiteral("recuerda"), true);
        ini.writeString(QStringLiteral("Postil_smtp"), QStringLiteral("host"), QStringLiteral("€"));
        // The second section is set off from the first by a blank line. The euro sign is stored as
        // the single Windows-1252 byte \x80, and the read below turns it back.
        QCOMPARE(bytesOf(path),
                 QByteArray("[Cobrix]\r\nrecuerda=1\r\n\r\n[Postil_smtp]\r\nhost=\x80\r\n"));
        QCOMPARE(ini.readString(QStringLiteral("postil_smtp"), QStringLiteral("HOST")),
                 QStringLiteral("€"));
        QVERIFY(ini.readBool(QStringLiteral("Cobrix"), QStringLiteral("recuerda"), false));
    }

    void refusedWriteRaisesAndKeepsFile()
    {
        // A folder of its own, because its write permission is taken away; doing that to the
        // shared folder would break the other tests.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korvanix.kvo"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[s]\r\nk=old\r\n");
        }
        // Others keep the right to read and enter, so that the user the child may switch to can
        // still reach the file, and what gets refused is the write itself.
        const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                              QFile::ExeOther | QFile::ReadUser | QFile::ExeUser;
        QVERIFY(QFile::setPermissions(dir.path(), readOnly));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther | QFile::ReadUser));

        // Root writes into read-only folders: try as an unprivileged user in a child process.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The group is changed first: after setuid the process would no longer have the right
            // to change it. Status 3 tells this failure apart from a write that was accepted (1)
            // or a wrong message (2).
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(3);
            IniFile ini(path);
            try {
                ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
                _exit(1);
            } catch (const IniError &error) {
                _exit(error.message() == QStringLiteral("Unable to write to ") + path ? 0 : 2);
            }
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);

        // The folder needs its write permission back before `dir` goes out of scope, or the
        // temporary folder could not delete the file inside it.
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(bytesOf(path), QByteArray("[s]\r\nk=old\r\n"));
    }

    // A line break would end the value's line, and what follows could open a section or set
    // another key of it: nothing of the kind is written.
    void lineBreaksNeverReachTheFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("CR LF in a value") << "Cobrix"
                                          << "Nombre"
                                          << "Ana\r\n[Postil_smtp]\r\nhost=malicioso";
        QTest::newRow("LF in a value") << "Cobrix"
                                       << "Nombre"
                                       << "Ana\n[Postil_smtp]";
        // A lone CR counts too, because the reader accepts it as a line end, as the "CR only" row
        // of lineEnds shows.
        QTest::newRow("lone CR in a value") << "Cobrix"
                                            << "Nombre"
                                            << "Ana\r[Postil_smtp]";
        QTest::newRow("in a key") << "Cobrix"
                                  << "Nombre\n[Postil_smtp]\nhost"
                                  << "x";
        // Written as it stands, this name would close the [Cobrix] header early and open a second
        // section on the next line.
        QTest::newRow("in a section") << "Cobrix]\r\n[Postil_smtp"
                                      << "host"
                                      << "x";
    }

    void lineBreaksNeverReachTheFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before = "[Cobrix]\r\nNombre=Eva\r\n";
        const QString path = pathWith(before);
        IniFile ini(path);
        try {
            ini.writeString(section, key, value);
            // QFAIL returns from the test, so the checks after the try block are reached only when
            // the write was refused.
            QFAIL("written");
        } catch (const KorError &error) {
            QCOMPARE(error.className(), QStringLiteral("IniError"));
            QVERIFY(error.message().contains(path));
        }
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(ini.readString(QStringLiteral("Postil_smtp"), QStringLiteral("host"), "-"),
                 QStringLiteral("-"));
    }

    void writeUnderARegularFileRaises()
    {
        // Refused for root too, unlike a read-only folder.
        const QString path = pathWith("x") + QStringLiteral("/korvanix.kvo");
        IniFile ini(path);
        // The parent of this path is a regular file, so nothing can be created below it, whatever
        // the permissions are.
        QVERIFY_THROWS_EXCEPTION(IniError,
                                 ini.writeBool(QStringLiteral("s"), QStringLiteral("k"), true));
        QVERIFY(!ini.exists());
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("CR only") << QByteArray("[S]\rk=1\r[T]\rz=0\r")
                                 << QByteArray("[S]\rk=2\rj=3\r[T]\rz=0\r");
        QTest::newRow("LF only") << QByteArray("[S]\nk=1\n[T]\nz=0\n")
                                 << QByteArray("[S]\nk=2\nj=3\n[T]\nz=0\n");
        // A replaced line keeps its own end: k=2 still ends in the lone CR. The added line j=3
        // ends in CR LF, which is also the first line end in this file.
        QTest::newRow("mixed") << QByteArray("[S]\r\nk=1\r[T]\nz=0")
                               << QByteArray("[S]\r\nk=2\rj=3\r\n[T]\nz=0");
    }

    void lineEnds()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = pathWith(before);
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1"));
        QCOMPARE(ini.readString(QStringLiteral("t"), QStringLiteral("z")), QStringLiteral("0"));
        ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("3"));
        QCOMPARE(bytesOf(path), after);
    }

    void fullDiskKeepsTheOldFile()
    {
        QByteArray before = "[Cobrix]\r\n";
        // This comes to about 4900 bytes, far beyond the limit of 1024 set below, so rewriting the
        // file cannot fit.
        for (int i = 0; i < 200; ++i)
            before += "linea" + QByteArray::number(i) + "=valor guardado\r\n";
        const QString path = pathWith(before);
        // The file-size limit stands in for a full disk: every write past it fails.
        const int status = inChild([&] {
            // By default this signal kills a process that writes past the limit. Ignored, it lets
            // the write fail with an error, as on a full disk, and IniFile has the chance to
            // report it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 3;
            IniFile ini(path);
            try {
                ini.writeString(QStringLiteral("Cobrix"), QStringLiteral("numfac"),
                                QStringLiteral("8"));
                return 1;
            } catch (const IniError &error) {
                return error.message() == QStringLiteral("Unable to write to ") + path ? 0 : 2;
            }
        });
        QCOMPARE(status, 0);
        QCOMPARE(bytesOf(path), before);
        // The failed write must not leave a temporary file behind; hidden names are listed too,
        // since such files are often hidden.
        QCOMPARE(
            QDir(m_dir.path()).entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden),
            QStringList());
    }

    void addingToALongSectionStaysCheap()
    {
        QByteArray before = "[s]\r\n";
        for (int i = 0; i < 32000; ++i)
            before += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
        const QString path = pathWith(before);
        // A bound on work, not a speed goal: quadratic insertion needs over a minute of CPU here.
        const int status = inChild([&] {
            // The limit counts CPU seconds of the child alone, so a busy machine does not use it
            // up. Going over it kills the child, and inChild then returns -1.
            const rlimit limit{20, 20};
            if (setrlimit(RLIMIT_CPU, &limit) != 0)
                return 3;
            IniFile ini(path);
            for (int i = 0; i < 20; ++i)
                ini.writeString(QStringLiteral("s"), QStringLiteral("new%1").arg(i),
                                QStringLiteral("x"));
            return 0;
        });
        QCOMPARE(status, 0);
        QVERIFY(bytesOf(path).endsWith("new19=x\r\n"));
    }

    void twoWritersLoseNothing()
    {
        const QString path = pathWith("[s]\r\n");
        // `path` is captured by reference because it outlives both children. `name` is copied into
        // the inner function, since the parameter is gone once the outer one has returned. Each
        // child opens its own IniFile.
        const auto writer = [&path](char name) {
            return [&path, name] {
                IniFile ini(path);
                for (int i = 0; i < 150; ++i)
                    ini.writeString(QStringLiteral("s"), QStringLiteral("%1%2").arg(name).arg(i),
                                    QStringLiteral("1"));
                return 0;
            };
        };
        // Forked directly, because inChild waits for its child to end and the writers would then
        // run one after the other. This one works while inChild runs the second, and is waited for
        // afterwards.
        const pid_t first = fork();
        if (first == 0)
            _exit(writer('a')());
        QCOMPARE(inChild(writer('b')), 0);
        int status = 0;
        QCOMPARE(waitpid(first, &status, 0), first);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const IniFile ini(path);
        // Checks 300 keys, a0 to a149 and b0 to b149. The default is false, so a key that one
        // writer overwrote for the other shows up, and its name is printed.
        for (const char name : {'a', 'b'})
            for (int i = 0; i < 150; ++i)
                QVERIFY2(ini.readBool(QStringLiteral("s"), QStringLiteral("%1%2").arg(name).arg(i),
                                      false),
                         qPrintable(QStringLiteral("%1%2").arg(name).arg(i)));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
