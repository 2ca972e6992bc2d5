/*
 * Checks DropHistory on real CSV files in a temporary folder: records are written with append()
 * and finish(), read back with records(), and in places compared with the bytes or the size of the
 * file itself. Each test makes its own folder and history, so they share nothing and can run in
 * any order. The folder is deleted when the test returns.
 */
#include "dialup/DropHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The history file of drops and redials, on real files.
class TestDropHistory : public QObject
{
    Q_OBJECT

private slots:
    void oddTextsSurviveTheFile();
    void finishEndsTheLastOpenRecordOfItsKind();
    void readingAndKeepingAreBounded();
    void unwritablePlaceIsReported();

private:
    static DropHistory::Record record(DropHistory::Kind kind, const QString &profile, int minute);
};

// Gives an open record, without end or reason. The date is fixed so that the expected file text
// can be written out; the minute tells records apart.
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
    // The subfolder does not exist yet, so the first append() has to create it.
    DropHistory history(dir.filePath(QStringLiteral("korvanix/cortes-conexion.csv")));
    DropHistory::Record drop = record(DropHistory::Kind::Drop, "Casa, \"ADSL\"", 1);
    // 3725 seconds are 1 h, 2 min and 5 s: 07:01:05 becomes 08:03:10 and the duration reads
    // "1:02:05".
    drop.end = drop.start.addSecs(3725);
    // The line break sits inside a field, so this record takes up two lines of the file. A reader
    // that simply split at line ends would see two broken records.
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
    // The comma forces quotes around the profile, and the quotes within it are doubled. readLine()
    // stops at the first line feed, which is the one inside the reason, so the closing quote is
    // not part of this line.
    QCOMPARE(file.readLine(),
             QByteArray("corte,2026-12-21 07:01:05,2026-12-21 08:03:10,1:02:05,\"Casa, "
                        "\"\"ADSL\"\"\",\"Falló PPP\r\n"));
}

void TestDropHistory::finishEndsTheLastOpenRecordOfItsKind()
{
    QTemporaryDir dir;
    DropHistory history(dir.filePath(QStringLiteral("cortes-conexion.csv")));
    const QDateTime end(QDate(2026, 12, 21), QTime(9, 0));
    // Having no open record counts as success and must not create one.
    QVERIFY(history.finish(DropHistory::Kind::Drop, end)); // nothing to end
    QVERIFY(history.records().isEmpty());
    QVERIFY(history.append(record(DropHistory::Kind::Drop, "A", 1)));
    QVERIFY(history.append(record(DropHistory::Kind::Redial, "A", 2)));
    QVERIFY(history.finish(DropHistory::Kind::Drop, end, QStringLiteral("vuelta")));
    // Also succeeds but changes nothing: the end read below is still 9:00 and not 9:01. The
    // redial, though newer, stays open because only the given kind is looked at.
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
    // This record's last field is as long as the whole read limit, so the part that is read must
    // begin after the header and cannot include the start of this line.
    file.write("corte,2026-12-21 07:00:00,,,");
    file.write(QByteArray(DropHistory::ReadLimit, 'x') + "\r\n");
    // Five too many: P0 to P4 fall out and P5 is the first one returned.
    for (int i = 0; i < DropHistory::RecordLimit + 5; ++i)
        file.write(QStringLiteral("corte,2026-12-21 07:00:00,,,P%1,\r\n").arg(i).toUtf8());
    // Skipped without being counted, so the limit applies to real records and not to lines.
    file.write("una línea que no es un registro\r\n");
    file.close();

    DropHistory history(path);
    QList<DropHistory::Record> read = history.records();
    QCOMPARE(read.size(), DropHistory::RecordLimit);
    QCOMPARE(read.constFirst().profile, QStringLiteral("P5"));
    // Adding one to a full history pushes the oldest out, so P6 becomes the first.
    QVERIFY(history.append(record(DropHistory::Kind::Drop, "nuevo", 3)));
    read = history.records();
    QCOMPARE(read.size(), DropHistory::RecordLimit);
    QCOMPARE(read.constFirst().profile, QStringLiteral("P6"));
    QCOMPARE(read.constLast().profile, QStringLiteral("nuevo"));
    // The file was larger than the limit before, so the write has replaced it and the overlong
    // line is gone, instead of a line being added at the end.
    QVERIFY(QFileInfo(path).size() < DropHistory::ReadLimit);
}

void TestDropHistory::unwritablePlaceIsReported()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("korvanix")));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    DropHistory history(dir.filePath(QStringLiteral("korvanix/cortes-conexion.csv")));
    // The folder cannot be made where a file has its name. append() reports that by returning
    // false, and reading the missing history gives an empty list.
    QVERIFY(!history.append(record(DropHistory::Kind::Drop, "A", 1)));
    QVERIFY(history.records().isEmpty());
}

QTEST_GUILESS_MAIN(TestDropHistory)
#include "tst_drophistory.moc"
