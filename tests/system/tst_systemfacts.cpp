/*
 * Checks the texts and states the system classes produce from inputs the test controls: files in
 * temporary folders, a fake desktop and filled-in facts. Only machineUptime() looks at the real
 * machine. A slot ending in _data() supplies the rows for the slot of the same name without that
 * ending, which Qt Test runs once per row.
 */
#include "system/RfkillBluetooth.h"
#include "system/RunningTime.h"
#include "system/SupportReport.h"
#include "system/WarningBeep.h"
#include "SystemFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failed check marks the test as failed but returns only from this helper; the calling test goes
// on. Opening with WriteOnly empties an existing file, which bluetoothSwitchEvent() needs between
// its two events.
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
        // Zero units are written out, "Días" stays plural even for 1, and the space at the end is
        // part of the expected text.
        QTest::newRow("just started") << quint64(0) << "0 Días 0 Horas 0 Minutos 0 Segundos ";
        QTest::newRow("42 s") << quint64(42) << "0 Días 0 Horas 0 Minutos 42 Segundos ";
        QTest::newRow("one day") << quint64(86400) << "1 Días 0 Horas 0 Minutos 0 Segundos ";
        // 191229 s in all: a different number in each unit shows up any two that are swapped.
        QTest::newRow("mixed") << quint64(2 * 86400 + 5 * 3600 + 7 * 60 + 9)
                               << "2 Días 5 Horas 7 Minutos 9 Segundos ";
        // Past 2^31 and 2^32 milliseconds, where a 32-bit count of milliseconds wraps.
        QTest::newRow("60 days") << quint64(60 * 86400) << "60 Días 0 Horas 0 Minutos 0 Segundos ";
        // One second less makes every smaller unit reach its highest value: 23, 59 and 59.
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
        // Only the first number counts, and it is cut, not rounded: 42.99 gives 42.
        QTest::newRow("fraction dropped")
            << QByteArray("42.99 80.10\n") << std::optional<quint64>(42);
        QTest::newRow("60 days") << QByteArray("5184000.37 1234.56\n")
                                 << std::optional<quint64>(5184000);
        // The seconds themselves exceed 4294967295 here, so a 32-bit result would fail.
        QTest::newRow("beyond 32 bits")
            << QByteArray("5000000000.00 1.00\n") << std::optional<quint64>(5000000000ULL);
        // Unreadable content gives no value rather than 0, which would pass for a machine just
        // started.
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
        // Without an argument the function reads its default path, so this needs a system that has
        // that file.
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
        // The bell is already at 0 here: a second switch-off must not store that 0 over the
        // remembered 70, or switchOn() would give back silence.
        beep.switchOff();
        beep.switchOn();
        QCOMPARE(desktop.volume, 70);

        FakeDesktop silent;
        silent.volume = 0;
        WarningBeep fromSilence(silent);
        // There is no earlier volume to give back, so 50 is expected instead of 0.
        fromSilence.switchOn();
        QCOMPARE(silent.volume, 50);

        FakeDesktop none;
        none.volume = -1;
        // No bell means no answer, which is different from off.
        QCOMPARE(WarningBeep(none).isOn(), std::optional<bool>());
    }

    void bluetoothStateFromSysfs_data()
    {
        QTest::addColumn<QStringList>("radios"); // "type soft" per radio
        QTest::addColumn<bool>("on");
        // The second number is the soft block: 0 lets the radio work, 1 blocks it. The answer is
        // on when at least one Bluetooth radio has 0, whatever the wlan ones say.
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
        // Builds the layout of sysfs: a folder per radio, rfkill0, rfkill1 and so on, with one
        // value and a line end in each file.
        for (qsizetype i = 0; i < radios.size(); ++i) {
            const QStringList fields = radios[i].split(' ');
            const QString radio = QStringLiteral("rfkill%1").arg(i);
            QVERIFY(QDir(sysfs.path()).mkdir(radio));
            write(sysfs.filePath(radio + "/type"), fields[0].toLatin1() + '\n');
            write(sysfs.filePath(radio + "/soft"), fields[1].toLatin1() + '\n');
        }
        // The second path is the device for changes. It does not exist here, so reading the state
        // must do without it.
        QCOMPARE(RfkillBluetooth(sysfs.path(), sysfs.filePath("rfkill")).isOn(), on);
    }

    // The device receives one change-all event for Bluetooth: idx, type, op, soft, hard.
    void bluetoothSwitchEvent()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("rfkill"));
        // The file has to exist beforehand: the last check expects setOn() to fail on a missing
        // device.
        write(device, {});
        RfkillBluetooth bluetooth(dir.path(), device);
        QVERIFY(bluetooth.setOn(false));
        QFile written(device);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The length is given because the bytes begin with zeros, at which a plain C string would
        // end. The soft byte says blocked, so switching off sends 1 and switching on sends 0.
        QCOMPARE(written.readAll(), QByteArray("\0\0\0\0\x02\x03\x01\x00", 8));
        // An open QFile refuses a second open(), so it is closed before being used again below.
        written.close();
        // Empties the file, so the second read sees one event and not the first one's bytes as
        // well.
        write(device, {});
        QVERIFY(bluetooth.setOn(true));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("\0\0\0\0\x02\x03\x00\x00", 8));
        QVERIFY(!RfkillBluetooth(dir.path(), dir.filePath("missing")).setOn(true));
    }

    void distribution_data()
    {
        QTest::addColumn<QByteArray>("osRelease"); // empty: no file
        QTest::addColumn<QString>("name");
        // PRETTY_NAME comes after NAME and VERSION here and must still win over them.
        QTest::newRow("pretty name")
            << QByteArray("NAME=\"Debian GNU/Linux\"\nVERSION=\"12\"\n"
                          "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")
            << "Debian GNU/Linux 12 (bookworm)";
        // Both kinds of quotes are taken off, and the comment line is passed over.
        QTest::newRow("single quotes, comment")
            << QByteArray("# vendor\nPRETTY_NAME='Fedora Linux 39'\n") << "Fedora Linux 39";
        // The file holds "Mi \"distro\"" with its backslashes; the result keeps the inner quotes
        // and loses the backslashes.
        QTest::newRow("escaped quote")
            << QByteArray("PRETTY_NAME=\"Mi \\\"distro\\\"\"\n") << "Mi \"distro\"";
        // Without PRETTY_NAME the two values are joined with a space.
        QTest::newRow("name and version only")
            << QByteArray("NAME=Alpine\nVERSION=3.19\n") << "Alpine 3.19";
        QTest::newRow("no file") << QByteArray() << "";
    }
    void distribution()
    {
        QFETCH(QByteArray, osRelease);
        QTemporaryDir dir;
        const QString path = dir.filePath("os-release");
        // Leaves the file out for an empty row, so distribution() meets a path that does not
        // exist.
        if (!osRelease.isEmpty())
            write(path, osRelease);
        // QTEST compares with the row's "name" column directly, so no QFETCH is needed for it.
        QTEST(SupportReport::distribution(path), "name");
    }

    // Every fact on a line of its own; what is not known says so, a cut only when there is one.
    void supportReport_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("cut"); // 0 none, 1 measured, 2 clock set back
        QTest::addColumn<QStringList>("lines");
        // These lines start every report with known facts; rows with a cut add one line at the
        // end. IPv4 addresses come before IPv6 ones, and an interface without either is still
        // listed.
        const QStringList head{"Informe de KorSystem",
                               "Tiempo encendido: 1 Días 2 Horas 3 Minutos 4 Segundos",
                               "Nombre del equipo: sobremesa",
                               "Direcciones:",
                               "  lo: 127.0.0.1, ::1",
                               "  eth0: 192.168.1.5, 10.0.0.2, fe80::5",
                               "  wlan0: sin dirección",
                               "Distribución: Debian GNU/Linux 12 (bookworm)",
                               "Núcleo: Linux 6.1.0-18-amd64 #1 SMP x86_64",
                               "Sesión de escritorio: x11"};
        QTest::newRow("no cut") << true << 0 << head;
        QTest::newRow("last cut")
            << true << 1
            << head + QStringList{"Último corte: 03:12:47 del 21/12/2026, duró 2 h 05 min"};
        QTest::newRow("clock set back")
            << true << 2
            << head + QStringList{"Último corte: 03:12:47 del 21/12/2026 (el reloj se cambió: no "
                                  "se sabe cuánto duró)"};
        // Facts stay as constructed here. The lines keep their place and say "desconocido", and
        // the empty interface list gets a sentence of its own.
        QTest::newRow("nothing known")
            << false << 0 << QStringList{"Informe de KorSystem",
                                         "Tiempo encendido: desconocido",
                                         "Nombre del equipo: desconocido",
                                         "Direcciones:",
                                         "  ninguna interfaz de red activa",
                                         "Distribución: desconocido",
                                         "Núcleo: desconocido",
                                         "Sesión de escritorio: desconocido"};
    }
    void supportReport()
    {
        QFETCH(bool, known);
        QFETCH(int, cut);
        QFETCH(QStringList, lines);
        SupportReport::Facts facts;
        if (known) {
            // 93784 s, which the report splits into 1 day, 2 h, 3 min and 4 s.
            facts.uptimeSeconds = 86400 + 2 * 3600 + 3 * 60 + 4;
            facts.hostName = "sobremesa";
            facts.interfaces = {{"lo", true, {"127.0.0.1"}, {"::1"}},
                                {"eth0", false, {"192.168.1.5", "10.0.0.2"}, {"fe80::5"}},
                                {"wlan0", false, {}, {}}};
            facts.distribution = "Debian GNU/Linux 12 (bookworm)";
            facts.kernel = "Linux 6.1.0-18-amd64 #1 SMP x86_64";
            facts.sessionType = "x11";
        }
        const QDateTime at(QDate(2026, 12, 21), QTime(3, 12, 47));
        // The cut lasts 7530 s, that is 2 h 5 min 30 s: the report drops the 30 s and pads the
        // minutes to "05".
        if (cut == 1)
            facts.lastCut = ShutdownCut{at, at.addSecs(2 * 3600 + 5 * 60 + 30), false};
        // The end lies ten minutes before the start, so subtracting would give a negative
        // duration; the report must say it is unknown.
        if (cut == 2)
            facts.lastCut = ShutdownCut{at, at.addSecs(-600), true};
        // Compares the whole text, so a line too many, a changed order or a missing final line end
        // fails as well.
        QCOMPARE(SupportReport::text(facts), lines.join('\n') + '\n');
    }
};

// Creates a QCoreApplication, so the tests run without a display; FakeDesktop stands in for the
// one WarningBeep would use.
QTEST_GUILESS_MAIN(TestSystemFacts)
#include "tst_systemfacts.moc"
