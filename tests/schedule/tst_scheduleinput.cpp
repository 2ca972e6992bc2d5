/*
 * Checks how typed schedule values are read, how two times are compared by the minute, and the
 * header of the built-in alarm sound. No window or clock is involved: the inputs are literal
 * strings and times, and the sound is read through the path that WaveAlarmSound::source() gives.
 */
#include "common/KorError.h"
#include "schedule/ScheduleInput.h"
#include "schedule/WaveAlarmSound.h"

#include <QFile>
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
