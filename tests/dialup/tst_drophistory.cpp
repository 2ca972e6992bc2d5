/*
 * Checks how drops and redials are kept as CSV records on disk, read back and exported for a
 * spreadsheet. Each test points a DropHistory at a path in its own QTemporaryDir, so no history
 * passes between tests. Records go in through append() and finish(), or as raw bytes where the
 * file has to be odd, and come back through records(). Two kinds of failure are told apart: a
 * folder that can't be made gives false or an empty list, while a path that holds something other
 * than a regular file throws KorError.
 */
#include "dialup/DropHistory.h"

#include "common/KorError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The history file of drops and redials, on real files.
class TestDropHistory : public QObject
{
    Q_OBJECT

private slots:
    void oddTextsSurviveTheFile();
    void finishEndsTheLastOpenRecordOfItsKind();
    void readingAndKeepingAreBounded();
    void unwritablePlaceIsReported();
    void exportKeepsFormulasInert_data();
    void exportKeepsFormulasInert();
    void damagedLineCostsOnlyItself_data();
    void damagedLineCostsOnlyItself();
    void historyThatIsNoFileIsLeftAlone_data();
    void historyThatIsNoFileIsLeftAlone();

private:
    static DropHistory::Record record(DropHistory::Kind kind, const QString &profile, int minute);
};

// Makes an open record: end and reason stay unset, and a record without an end is what finish()
// looks for. The date is fixed, so minute 1 gives 2026-12-21 07:01:05.
DropHistory::Record TestDropHistory::record(DropHistory::Kind kind, const QString &profile,
                                            int minute)
{
    DropHistory::Record made;
    made.kind = kind;
    made.start = QDateTime(QDate(2026, 12, 21), QTime(7, minute, 5));
    made.profile = profile;
    return made;
}

void TestDropHistory::oddTextsSurviveTheFile()
{
    QTemporaryDir dir;
    // The korvanix folder doesn't exist yet, so the first append() has to create it before it can
    // write.
    DropHistory history(dir.filePath(QStringLiteral("korvanix/cortes-conexion.csv")));
    DropHistory::Record drop = record(DropHistory::Kind::Drop, "Casa, \"ADSL\"", 1);
    drop.end = drop.start.addSecs(3725);
    // A line break inside a field forces the reader to go by quotes and not by physical lines; the
    // profile adds the comma and the quotes that CSV has to escape.
    drop.reason = QStringLiteral("Falló PPP\r\nsegunda línea");
    QVERIFY(history.append(drop));
    QVERIFY(history.append(record(DropHistory::Kind::Redial, "Movistar", 2)));

    const QList<DropHistory::Record> read = history.records();
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0].kind, DropHistory::Kind::Drop);
    QCOMPARE(read[0].start, drop.start);
    QCOMPARE(read[0].end, drop.end);
    QCOMPARE(read[0].profile, drop.profile);
    QCOMPARE(read[0].reason, drop.reason);
    QCOMPARE(DropHistory::duration(read[0]), QStringLiteral("1:02:05"));
    QCOMPARE(read[1].kind, DropHistory::Kind::Redial);
    QVERIFY(!read[1].end.isValid());
    QCOMPARE(DropHistory::duration(read[1]), QString());

    QFile file(history.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readLine(), QByteArray("tipo,inicio,fin,duración,perfil,motivo\r\n"));
    // readLine() stops at the first line feed, which here lies within the quoted reason, so only
    // the first half of the record is compared.
    QCOMPARE(file.readLine(),
             QByteArray("corte,2026-12-21 07:01:05,2026-12-21 08:03:10,1:02:05,\"Casa, "
                        "\"\"ADSL\"\"\",\"Falló PPP\r\n"));
}

void TestDropHistory::finishEndsTheLastOpenRecordOfItsKind()
{
    QTemporaryDir dir;
    DropHistory history(dir.filePath(QStringLiteral("cortes-conexion.csv")));
    const QDateTime end(QDate(2026, 12, 21), QTime(9, 0));
    // finish() returns true when no record matches, and it must not add one of its own.
    QVERIFY(history.finish(DropHistory::Kind::Drop, end)); // nothing to end
    QVERIFY(history.records().isEmpty());
    QVERIFY(history.append(record(DropHistory::Kind::Drop, "A", 1)));
    QVERIFY(history.append(record(DropHistory::Kind::Redial, "A", 2)));
    // The redial is the later record, so finish() has to pass over it and end the drop before it.
    QVERIFY(history.finish(DropHistory::Kind::Drop, end, QStringLiteral("vuelta")));
    // Only the redial is still open, so there is nothing left of this kind: the call returns true
    // all the same, and the end stays 09:00 instead of moving to 09:01.
    QVERIFY(history.finish(DropHistory::Kind::Drop, end.addSecs(60))); // already ended
    const QList<DropHistory::Record> read = history.records();
    QCOMPARE(read[0].end, end);
    QCOMPARE(read[0].reason, QStringLiteral("vuelta"));
    QVERIFY(!read[1].end.isValid());
    // A clock set back shows no negative time.
    DropHistory::Record backwards = read[0];
    backwards.end = backwards.start.addSecs(-30);
    QCOMPARE(DropHistory::duration(backwards), QStringLiteral("0:00:00"));
}

// A file grown by hand beyond the bounds: only its last megabyte is read (the cut line left
// out), and a write keeps the last RecordLimit records.
void TestDropHistory::readingAndKeepingAreBounded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cortes-conexion.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("tipo,inicio,fin,duración,perfil,motivo\r\n");
    // This row's profile is as long as the whole read window, so a window counted back from the
    // end of the file starts among the x's, and the remains of the row have to be dropped.
    file.write("corte,2026-12-21 07:00:00,,,");
    file.write(QByteArray(DropHistory::ReadLimit, 'x') + "\r\n");
    // Five records more than the limit: P0 to P4 must fall away, which leaves P5 as the first.
    for (int i = 0; i < DropHistory::RecordLimit + 5; ++i)
        file.write(QStringLiteral("corte,2026-12-21 07:00:00,,,P%1,\r\n").arg(i).toUtf8());
    file.write("una línea que no es un registro\r\n");
    file.close();

    DropHistory history(path);
    QList<DropHistory::Record> read = history.records();
    // The limit holds for reading too, before anything is written back, and the last line takes no
    // place in it.
    QCOMPARE(read.size(), DropHistory::RecordLimit);
    QCOMPARE(read.constFirst().profile, QStringLiteral("P5"));
    QVERIFY(history.append(record(DropHistory::Kind::Drop, "nuevo", 3)));
    read = history.records();
    QCOMPARE(read.size(), DropHistory::RecordLimit);
    // The added record makes one too many again, so P5 goes and P6 comes first.
    QCOMPARE(read.constFirst().profile, QStringLiteral("P6"));
    QCOMPARE(read.constLast().profile, QStringLiteral("nuevo"));
    QVERIFY(QFileInfo(path).size() < DropHistory::ReadLimit);
}

void TestDropHistory::unwritablePlaceIsReported()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("korvanix")));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    DropHistory history(dir.filePath(QStringLiteral("korvanix/cortes-conexion.csv")));
    // append() reports this failure by its return value and doesn't throw; records() takes a file
    // that can't exist there for an empty history.
    QVERIFY(!history.append(record(DropHistory::Kind::Drop, "A", 1)));
    QVERIFY(history.records().isEmpty());
}

// A profile is named by whoever names a Wi-Fi network: in the export its name never becomes a
// live formula, while the history reads it back as it was.
void TestDropHistory::exportKeepsFormulasInert_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("cell");
    // The apostrophe goes in front of the name and CSV quoting is applied after that, so it ends
    // up inside the quotes.
    QTest::newRow("=") << "=HYPERLINK(\"http://x.example/\";\"pulsa\")"
                       << QByteArray("\"'=HYPERLINK(\"\"http://x.example/\"\";\"\"pulsa\"\")\"");
    QTest::newRow("+") << "+SUM(1+1)" << QByteArray("'+SUM(1+1)");
    QTest::newRow("@") << "@SUM(A1:A2)" << QByteArray("'@SUM(A1:A2)");
    QTest::newRow("-") << "-2+3" << QByteArray("'-2+3");
    // A leading tab or carriage return gets the apostrophe as well, but only the carriage return
    // also makes the cell need quotes.
    QTest::newRow("tab") << "\t=1" << QByteArray("'\t=1");
    QTest::newRow("CR") << "\r=1" << QByteArray("\"'\r=1\"");
    // Only the first character decides: a plus sign further on leaves the name unchanged.
    QTest::newRow("plain") << "Casa 2+2" << QByteArray("Casa 2+2");
}

void TestDropHistory::exportKeepsFormulasInert()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, cell);
    QTemporaryDir dir;
    DropHistory history(dir.filePath(QStringLiteral("cortes-conexion.csv")));
    DropHistory::Record drop = record(DropHistory::Kind::Drop, profile, 1);
    drop.reason = QStringLiteral("=1+1");
    QVERIFY(history.append(drop));
    const QList<DropHistory::Record> read = history.records();
    QCOMPARE(read.size(), 1);
    // The history file gives the texts back without an apostrophe; the prefix is added only by
    // spreadsheetCsv().
    QCOMPARE(read[0].profile, profile);
    QCOMPARE(read[0].reason, QStringLiteral("=1+1"));

    const QByteArray exported = DropHistory::spreadsheetCsv(read);
    // End and duration are empty for an open record, hence the commas in front. Matching up to the
    // line end shows that the reason gets its apostrophe as well.
    QVERIFY2(exported.contains(",," + cell + ",'=1+1\r\n"), exported.constData());
    QVERIFY(exported.startsWith("tipo,inicio,fin,duración,perfil,motivo\r\ncorte,2026-12-21"));
}

// Around each damaged line the good records stay, and a write keeps them.
void TestDropHistory::damagedLineCostsOnlyItself_data()
{
    QTest::addColumn<QByteArray>("damaged");
    // The quote opens a field that isn't closed on this line. A reader that went on looking for
    // its end would swallow part of the good record below.
    QTest::newRow("unbalanced quote") << QByteArray("corte,2026-12-21 07:02:00,,,\"Casa,x\r\n");
    QTest::newRow("quote inside a field") << QByteArray("corte,2026-12-21 07:02:00,,,Ca\"sa,x\r\n");
    QTest::newRow("text after a closing quote")
        << QByteArray("corte,2026-12-21 07:02:00,,,\"Casa\"x,y\r\n");
    QTest::newRow("a field too many") << QByteArray("corte,2026-12-21 07:02:00,,,Casa,x,y\r\n");
    QTest::newRow("unknown kind") << QByteArray("cortado,2026-12-21 07:02:00,,,Casa,x\r\n");
    // An end that isn't a time costs the whole line; it isn't read as a drop still open.
    QTest::newRow("bad end") << QByteArray("corte,2026-12-21 07:02:00,ayer,,Casa,x\r\n");
    QTest::newRow("a lone quote") << QByteArray("\"\r\n");
}

void TestDropHistory::damagedLineCostsOnlyItself()
{
    QFETCH(QByteArray, damaged);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cortes-conexion.csv"));
    QList<DropHistory::Record> good;
    for (int minute : {1, 3, 4}) {
        good << record(DropHistory::Kind::Drop, QStringLiteral("P%1, \"ADSL\"").arg(minute),
                       minute);
    }
    // The record right after the damage spans two physical lines, so the reader must find its
    // start again without splitting it.
    good[1].reason = QStringLiteral("dos\r\nlíneas");
    QByteArray bytes = DropHistory::csv(good);
    // Finds the record for minute 3, so the damage lands between the first and second good
    // records.
    const qsizetype second = bytes.indexOf("corte,2026-12-21 07:03");
    bytes.insert(second, damaged);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    DropHistory history(path);
    QList<DropHistory::Record> read = history.records();
    QCOMPARE(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(read[i].start, good[i].start);
        QCOMPARE(read[i].profile, good[i].profile);
    }
    QCOMPARE(read[1].reason, good[1].reason);
    QVERIFY(history.append(record(DropHistory::Kind::Redial, QStringLiteral("nuevo"), 5)));
    read = history.records();
    QCOMPARE(read.size(), 4);
    QCOMPARE(read[2].profile, good[2].profile);
    QCOMPARE(read[3].profile, QStringLiteral("nuevo"));
}

// A FIFO would block the suite in open(), a link to /dev/zero would be read without end, a
// link elsewhere would be written through: each is refused with its name, and left as it is.
void TestDropHistory::historyThatIsNoFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("FIFO") << "fifo"
                          << "no es un archivo normal";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "es un enlace simbólico";
    QTest::newRow("link to a file") << "link"
                                    << "es un enlace simbólico";
    QTest::newRow("folder") << "folder"
                            << "es una carpeta";
}

void TestDropHistory::historyThatIsNoFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cortes-conexion.csv"));
    const QString elsewhere = dir.filePath(QStringLiteral("otro.csv"));
    const QByteArray kept = DropHistory::csv({record(DropHistory::Kind::Drop, "A", 1)});
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("link")) {
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(kept);
        target.close();
        QVERIFY(QFile::link(elsewhere, path));
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cortes-conexion.csv")));
    }
    const QFileInfo before(path);

    DropHistory history(path);
    const QString said = QStringLiteral("No se ha podido leer %1: %2").arg(path, why);
    try {
        history.records();
        QFAIL("read");
    } catch (const KorError &error) {
        QCOMPARE(error.className(), QStringLiteral("InOutError"));
        QCOMPARE(error.message(), said);
    }
    try {
        // append() fails with the message about reading too, so the refusal comes before the
        // record is written, and as an exception instead of the false that an unwritable folder
        // gives.
        history.append(record(DropHistory::Kind::Drop, "B", 2));
        QFAIL("written");
    } catch (const KorError &error) {
        QCOMPARE(error.message(), said);
    }
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(QFileInfo(path).symLinkTarget(), before.symLinkTarget());
    // The link's target must hold the same bytes as before: record B wasn't written through it.
    if (kind == QLatin1String("link")) {
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), kept);
    }
}

// No widgets are involved, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestDropHistory)
#include "tst_drophistory.moc"
