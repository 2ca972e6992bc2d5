#include "common/KorError.h"
#include "schedule/ActionHistory.h"
#include "schedule/ScheduleInput.h"
#include "schedule/WaveAlarmSound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

class TestScheduleInput : public QObject
{
    Q_OBJECT

private slots:
    // The texts have the shape of a masked field, with blanks where no digit was typed. A blank
    // beside a single hour digit is accepted, but minutes need both digits, so "12:3 " is refused
    // and not read as 12:03.
    void timeOfDay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected"); // invalid: refused
        QTest::newRow("two-digit hour") << "14:30" << QTime(14, 30);
        QTest::newRow("blank before one digit") << " 9:05" << QTime(9, 5);
        QTest::newRow("blank after one digit") << "9 :05" << QTime(9, 5);
        QTest::newRow("midnight") << "00:00" << QTime(0, 0);
        QTest::newRow("last minute") << "23:59" << QTime(23, 59);
        QTest::newRow("hour above 23") << "24:00" << QTime();
        QTest::newRow("minutes above 59") << "12:60" << QTime();
        QTest::newRow("half-filled minutes") << "12:3 " << QTime();
        QTest::newRow("no hour") << "  :30" << QTime();
        QTest::newRow("blank between minutes") << "1 : 5" << QTime();
    }
    void timeOfDay()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        if (expected.isValid()) {
            QCOMPARE(ScheduleInput::toTime(text), expected);
            return;
        }
        // The exception must be a ConvertError that quotes the text as typed, blanks included.
        // QFAIL returns from the test when nothing is thrown.
        try {
            ScheduleInput::toTime(text);
            QFAIL("accepted");
        } catch (const ConvertError &error) {
            QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid time").arg(text));
        }
    }

    // 7 is the one digit refused, and the text must match exactly: " 5" and "5 " fail although
    // they hold a valid number.
    void followUpNumbers()
    {
        const QStringList accepted{"0", "1", "2", "3", "4", "5", "6", "8", "9"};
        for (const QString &text : accepted)
            QVERIFY2(ScheduleInput::isFollowUp(text), qPrintable(text));
        for (const char *text : {"7", "10", "", " 5", "5 ", "a", "-1"})
            QVERIFY2(!ScheduleInput::isFollowUp(QString::fromUtf8(text)), text);
    }

    void sameMinuteIgnoresSeconds()
    {
        // 14:30:59 still belongs to 14:30, while the same minute in another hour does not.
        QVERIFY(ScheduleInput::sameMinute(QTime(14, 30, 59), QTime(14, 30)));
        QVERIFY(!ScheduleInput::sameMinute(QTime(14, 31), QTime(14, 30)));
        QVERIFY(!ScheduleInput::sameMinute(QTime(15, 30), QTime(14, 30)));
    }

    void missedMinute_data()
    {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QTime>("target");
        QTest::addColumn<QDateTime>("missed"); // invalid: none
        const QDate day(2026, 3, 14);
        const auto at = [day](int hour, int minute, int second = 0, int later = 0) {
            return QDateTime(day.addDays(later), QTime(hour, minute, second));
        };
        const QTime target(14, 30);
        QTest::newRow("slept over it") << at(14, 0, 1) << at(15, 10) << target << at(14, 30);
        QTest::newRow("woke within it: the tick fires")
            << at(14, 0) << at(14, 30, 20) << target << QDateTime();
        QTest::newRow("slept from within it")
            << at(14, 30, 5) << at(16, 0) << target << QDateTime();
        QTest::newRow("woke before it") << at(13, 0) << at(14, 29, 59) << target << QDateTime();
        QTest::newRow("over midnight")
            << at(23, 0) << at(9, 0, 0, 1) << QTime(8, 0) << at(8, 0, 0, 1);
        QTest::newRow("a day and more")
            << at(15, 0) << at(16, 0, 0, 1) << target << at(14, 30, 0, 1);
        QTest::newRow("clock set back") << at(15, 0) << at(14, 0) << target << QDateTime();
    }
    void missedMinute()
    {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QTime, target);
        QFETCH(QDateTime, missed);
        QCOMPARE(ScheduleInput::missedMinute(from, to, target).value_or(QDateTime()), missed);
    }

    // The history as written reads back, a damaged line costs only itself, the newest
    // RecordLimit are kept, and the export keeps a hostile text inert.
    void actionHistory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korvanix/vigilia.csv"));
        ActionHistory history(path);
        QVERIFY(history.records().isEmpty());
        const QDateTime at(QDate(2026, 3, 14), QTime(9, 0));
        QVERIFY(
            history.append({at, ActionHistory::Event::Armed, "Hacer sonar alarma", "14:30", {}}));
        QVERIFY(history.append({at.addSecs(60), ActionHistory::Event::Refused, "Ejecuta aplicación",
                                "14:30", "=HYPERLINK(\"x\"), dos\nlíneas"}));
        QList<ActionHistory::Record> read = history.records();
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[1].event, ActionHistory::Event::Refused);
        QCOMPARE(read[1].detail, QStringLiteral("=HYPERLINK(\"x\"), dos\nlíneas"));
        QCOMPARE(read[0].target, QStringLiteral("14:30"));
        const QByteArray exported = ActionHistory::spreadsheetCsv(read);
        QVERIFY(exported.startsWith("fecha,suceso,acción,hora,detalle\r\n"));
        QVERIFY(exported.contains(",\"'=HYPERLINK(\"\"x\"\"), dos\nlíneas\"\r\n"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("2026-03-14 09:02:00,ejecutada,\"Hacer sonar alarma,14:30,\r\n");
        for (int i = 0; i < ActionHistory::RecordLimit; ++i)
            file.write(
                QStringLiteral("2026-03-14 10:00:00,activada,A%1,14:30,\r\n").arg(i).toUtf8());
        file.close();
        read = history.records();
        QCOMPARE(read.size(), ActionHistory::RecordLimit);
        QCOMPARE(read.constFirst().action, QStringLiteral("A0"));
        QVERIFY(history.append({at, ActionHistory::Event::Fired, "nuevo", "14:30", {}}));
        read = history.records();
        QCOMPARE(read.size(), ActionHistory::RecordLimit);
        QCOMPARE(read.constFirst().action, QStringLiteral("A1"));
        QCOMPARE(read.constLast().action, QStringLiteral("nuevo"));
    }

    // PCM, mono, 8 bits, 11025 samples per second, 14,700 bytes of samples.
    void alarmSoundFormat()
    {
        QFile file(WaveAlarmSound::source());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wave = file.readAll();
        // Must come before the reads through the raw pointer: the last one takes four bytes at
        // offset 40, which ends exactly at 44. The samples start there, and 14,700 of them at
        // 11,025 per second last about 1.33 seconds.
        QVERIFY(wave.size() >= 44);
        QCOMPARE(wave.left(4), QByteArray("RIFF"));
        QCOMPARE(wave.mid(8, 8), QByteArray("WAVEfmt "));
        const auto *bytes = reinterpret_cast<const uchar *>(wave.constData());
        QCOMPARE(qFromLittleEndian<quint16>(bytes + 20), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(bytes + 22), quint16(1));
        QCOMPARE(qFromLittleEndian<quint32>(bytes + 24), quint32(11025));
        QCOMPARE(qFromLittleEndian<quint16>(bytes + 34), quint16(8));
        QCOMPARE(wave.mid(36, 4), QByteArray("data"));
        QCOMPARE(qFromLittleEndian<quint32>(bytes + 40), quint32(14700));
        QCOMPARE(wave.size(), 44 + 14700);
    }
};

QTEST_GUILESS_MAIN(TestScheduleInput)
#include "tst_scheduleinput.moc"
