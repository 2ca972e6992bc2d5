#include "system/RfkillBluetooth.h"
#include "system/RunningTime.h"
#include "system/WarningBeep.h"
#include "SystemFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestSystemFacts : public QObject
{
    Q_OBJECT

private slots:
    void runningTime_data()
    {
        QTest::addColumn<quint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("just started") << quint64(0) << "0 Días 0 Horas 0 Minutos 0 Segundos ";
        QTest::newRow("42 s") << quint64(42) << "0 Días 0 Horas 0 Minutos 42 Segundos ";
        QTest::newRow("one day") << quint64(86400) << "1 Días 0 Horas 0 Minutos 0 Segundos ";
        QTest::newRow("mixed") << quint64(2 * 86400 + 5 * 3600 + 7 * 60 + 9)
                               << "2 Días 5 Horas 7 Minutos 9 Segundos ";
        // Past 2^31 and 2^32 milliseconds, where a 32-bit count of milliseconds wraps.
        QTest::newRow("60 days") << quint64(60 * 86400) << "60 Días 0 Horas 0 Minutos 0 Segundos ";
        QTest::newRow("a day before 60")
            << quint64(60 * 86400 - 1) << "59 Días 23 Horas 59 Minutos 59 Segundos ";
    }
    void runningTime()
    {
        QFETCH(quint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(RunningTime::text(seconds), text);
    }

    void uptimeFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<std::optional<quint64>>("seconds");
        QTest::newRow("fraction dropped")
            << QByteArray("42.99 80.10\n") << std::optional<quint64>(42);
        QTest::newRow("60 days") << QByteArray("5184000.37 1234.56\n")
                                 << std::optional<quint64>(5184000);
        QTest::newRow("beyond 32 bits")
            << QByteArray("5000000000.00 1.00\n") << std::optional<quint64>(5000000000ULL);
        QTest::newRow("empty") << QByteArray() << std::optional<quint64>();
        QTest::newRow("garbage") << QByteArray("abc\n") << std::optional<quint64>();
    }
    void uptimeFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(std::optional<quint64>, seconds);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("uptime"));
        write(path, content);
        QCOMPARE(RunningTime::uptimeSeconds(path), seconds);
    }

    void machineUptime()
    {
        QVERIFY(RunningTime::uptimeSeconds().has_value());
        QVERIFY(!RunningTime::uptimeSeconds(QStringLiteral("/nonexistent/uptime")).has_value());
    }

    // Off is silence; on gives back the volume the bell had, or X's default after silence.
    void warningBeepRemembersVolume()
    {
        FakeDesktop desktop;
        desktop.volume = 70;
        WarningBeep beep(desktop);
        QCOMPARE(beep.isOn(), std::optional<bool>(true));
        beep.switchOff();
        QCOMPARE(desktop.volume, 0);
        QCOMPARE(beep.isOn(), std::optional<bool>(false));
        beep.switchOff();
        beep.switchOn();
        QCOMPARE(desktop.volume, 70);

        FakeDesktop silent;
        silent.volume = 0;
        WarningBeep fromSilence(silent);
        fromSilence.switchOn();
        QCOMPARE(silent.volume, 50);

        FakeDesktop none;
        none.volume = -1;
        QCOMPARE(WarningBeep(none).isOn(), std::optional<bool>());
    }

    void bluetoothStateFromSysfs_data()
    {
        QTest::addColumn<QStringList>("radios"); // "type soft" per radio
        QTest::addColumn<bool>("on");
        QTest::newRow("no radios") << QStringList() << false;
        QTest::newRow("bluetooth on") << QStringList{"wlan 1", "bluetooth 0"} << true;
        QTest::newRow("bluetooth blocked") << QStringList{"wlan 0", "bluetooth 1"} << false;
        QTest::newRow("only wlan") << QStringList{"wlan 0"} << false;
        QTest::newRow("one of two on") << QStringList{"bluetooth 1", "bluetooth 0"} << true;
    }
    void bluetoothStateFromSysfs()
    {
        QFETCH(QStringList, radios);
        QFETCH(bool, on);
        QTemporaryDir sysfs;
        for (qsizetype i = 0; i < radios.size(); ++i) {
            const QStringList fields = radios[i].split(' ');
            const QString radio = QStringLiteral("rfkill%1").arg(i);
            QVERIFY(QDir(sysfs.path()).mkdir(radio));
            write(sysfs.filePath(radio + "/type"), fields[0].toLatin1() + '\n');
            write(sysfs.filePath(radio + "/soft"), fields[1].toLatin1() + '\n');
        }
        QCOMPARE(RfkillBluetooth(sysfs.path(), sysfs.filePath("rfkill")).isOn(), on);
    }

    // The device receives one change-all event for Bluetooth: idx, type, op, soft, hard.
    void bluetoothSwitchEvent()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("rfkill"));
        write(device, {});
        RfkillBluetooth bluetooth(dir.path(), device);
        QVERIFY(bluetooth.setOn(false));
        QFile written(device);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("\0\0\0\0\x02\x03\x01\x00", 8));
        written.close();
        write(device, {});
        QVERIFY(bluetooth.setOn(true));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("\0\0\0\0\x02\x03\x00\x00", 8));
        QVERIFY(!RfkillBluetooth(dir.path(), dir.filePath("missing")).setOn(true));
    }
};

QTEST_GUILESS_MAIN(TestSystemFacts)
#include "tst_systemfacts.moc"
