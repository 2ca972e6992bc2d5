/*
 * Runs a Tsystema panel over a fake desktop and a fake Bluetooth radio and checks what its
 * buttons, labels and clipboard copies do. A Fixture hands the fakes to the window and keeps bare
 * pointers to them, so a test acts through the widgets and then reads the fakes, the prompter's
 * messages or the clipboard. Tests build their own Fixture and share no window. The environment
 * belongs to the whole process, so the report test puts its variables back; addresses, host name
 * and kernel version come from the real machine.
 */
#include "common/LocalAddress.h"
#include "FakeToolHost.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"
#include "system/Tsystema.h"
#include "SystemFakes.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString Failed = QStringLiteral("Error, no se ha podido realizar la opción solicitada");

// A panel over a fake desktop and a fake Bluetooth switch, set up before the window reads them.
struct Fixture
{
    Fixture(int volume = 70, bool bluetoothOn = true)
    {
        auto ownDesktop = std::make_unique<FakeDesktop>();
        auto ownRadio = std::make_unique<FakeRadio>();
        ownDesktop->volume = volume;
        ownRadio->on = bluetoothOn;
        // Bare pointers are taken before the move, since the unique pointers are empty after it.
        // They are usable only while the window keeps the fakes it was given.
        desktop = ownDesktop.get();
        radio = ownRadio.get();
        window = std::make_unique<Tsystema>(
            host, Tsystema::Services{std::move(ownDesktop), std::move(ownRadio)});
    }

    // Finds a child by type and object name, so a control of the right name but another type
    // counts as missing. qFatal ends the run with that name; the QTest macros return without a
    // value, so they cannot be used in a function that has a result.
    template <typename Control> Control *get(const QString &name) const
    {
        auto *control = window->findChild<Control *>(name);
        if (!control)
            qFatal("no control %s", qPrintable(name));
        return control;
    }
    QRadioButton *radioButton(const QString &name) const { return get<QRadioButton>(name); }
    static void click(QRadioButton *button)
    {
        // Clicks near the left edge, halfway down, where the indicator sits. A radio button reacts
        // only on its indicator and text, so a click in the middle of a wide button with a short
        // label could miss.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Members are destroyed in reverse order, so the window goes first, while the host and the
    // prompter still exist.
    FakeToolHost host;
    ScriptedPrompter prompter;
    FakeDesktop *desktop = nullptr;
    FakeRadio *radio = nullptr;
    std::unique_ptr<Tsystema> window;
};

} // namespace

class TestTsystema : public QObject
{
    Q_OBJECT

private slots:
    void initialWindow()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("KorSystem 1.5"));
        QCOMPARE(f.window->size(), QSize(519, 266));
        // Unlike the other two pairs, the icon buttons start with neither checked, and
        // iconsVisible below is still without a value.
        QVERIFY(!f.radioButton("RadioButton1")->isChecked());
        QVERIFY(!f.radioButton("RadioButton2")->isChecked());
        QVERIFY(f.radioButton("RadioButton5")->isChecked());
        QVERIFY(f.radioButton("blueon")->isChecked());
        // Reading the state at creation changes nothing.
        QCOMPARE(f.desktop->bellChanges, 0);
        QVERIFY(f.radio->requests.isEmpty());
        QVERIFY(!f.desktop->iconsVisible.has_value());
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void initialStates_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("bluetoothOn");
        QTest::addColumn<QString>("beepButton"); // empty: neither
        QTest::addColumn<QString>("bluetoothButton");
        QTest::newRow("beep silent, radio off") << 0 << false << "RadioButton6"
                                                << "blueoff";
        QTest::newRow("no bell on this desktop") << -1 << true << ""
                                                 << "blueon";
    }
    void initialStates()
    {
        QFETCH(int, volume);
        QFETCH(bool, bluetoothOn);
        QFETCH(QString, beepButton);
        QFETCH(QString, bluetoothButton);
        Fixture f(volume, bluetoothOn);
        // The empty name of the no-bell row equals neither button name, so both comparisons then
        // demand an unchecked button. With volume 0 the first expects false and the second true.
        QCOMPARE(f.radioButton("RadioButton5")->isChecked(), beepButton == "RadioButton5");
        QCOMPARE(f.radioButton("RadioButton6")->isChecked(), beepButton == "RadioButton6");
        QVERIFY(f.radioButton(bluetoothButton)->isChecked());
        // Checking a button to show the state must not write that state back: a volume of -1 has
        // to remain -1.
        QCOMPARE(f.desktop->bellChanges, 0);
        QCOMPARE(f.desktop->volume, volume);
        QVERIFY(f.radio->requests.isEmpty());
    }

    void beepAndDesktopIcons()
    {
        Fixture f;
        f.window->show();
        Fixture::click(f.radioButton("RadioButton6"));
        QCOMPARE(f.desktop->volume, 0);
        Fixture::click(f.radioButton("RadioButton5"));
        QCOMPARE(f.desktop->volume, 70);
        Fixture::click(f.radioButton("RadioButton2"));
        // Compared as an optional, so a click that never reached the desktop fails too: an empty
        // optional differs from one holding false.
        QCOMPARE(f.desktop->iconsVisible, std::optional<bool>(false));
        Fixture::click(f.radioButton("RadioButton1"));
        QCOMPARE(f.desktop->iconsVisible, std::optional<bool>(true));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    void bluetoothSwitch()
    {
        Fixture f;
        f.window->show();
        Fixture::click(f.radioButton("blueoff"));
        QCOMPARE(f.radio->requests, QList<bool>{false});
        QVERIFY(!f.radio->on);
        Fixture::click(f.radioButton("blueon"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(f.radio->requests, (QList<bool>{false, true}));
        QVERIFY(f.prompter.messages.isEmpty());

        // From here the fake turns requests down. The list of messages was empty just before, so
        // the comparison asks for exactly one error.
        f.radio->refuse = true;
        Fixture::click(f.radioButton("blueoff"));
        QCOMPARE(f.prompter.messages, QStringList{Failed});
        QVERIFY(f.radioButton("blueoff")->isChecked()); // stays where the user put it
    }

    // Switching to the state the radio is already in does nothing.
    void bluetoothAlreadyThere()
    {
        // The radio starts off so that blueoff is checked and the later click on blueon is a real
        // change of button. Since no request may follow, the panel has to go by the radio's state
        // at the click and not by the one it read when it was built.
        Fixture f(70, false);
        f.window->show();
        f.radio->on = true; // switched on behind the panel's back
        Fixture::click(f.radioButton("blueon"));
        QVERIFY(f.radio->requests.isEmpty());
    }

    void runningTimeWhileShown()
    {
        Fixture f;
        auto *timer = f.get<QTimer>("Timer1");
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(f.get<QLabel>("tiempoence")->text(), QString(30, QLatin1Char('-')));
        f.window->show();
        QVERIFY(timer->isActive());
        // Checked straight after show(), without waiting for the one-second tick, so the text has
        // to be filled in as the window appears. The pattern includes the space after the last
        // word.
        QVERIFY(QRegularExpression("^\\d+ Días \\d+ Horas \\d+ Minutos \\d+ Segundos $")
                    .match(f.get<QLabel>("tiempoence")->text())
                    .hasMatch());
        f.window->close();
        QVERIFY(!timer->isActive());
    }

    void copyIpAddress()
    {
        Fixture f;
        f.window->show();
        QLabel *address = f.get<QLabel>("miip");
        QTRY_VERIFY(address->text() != QStringLiteral("999.999.999.999")); // looked up meanwhile
        // A host name that maps to loopback does not hide the address the others can reach.
        if (!LocalAddress::lanAddresses(LocalAddress::upInterfaces()).isEmpty())
            QVERIFY2(!LocalAddress::isLoopback(address->text()), qPrintable(address->text()));
        QCOMPARE(address->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(address, Qt::LeftButton);
        // Compared with the label and not with a fixed address, so the check holds on whatever
        // network it runs.
        QCOMPARE(QGuiApplication::clipboard()->text(), address->text());
        QCOMPARE(f.prompter.messages,
                 QStringList{QStringLiteral("Tu IP ha sido copiada al portapapeles")});
    }

    // The report for support holds what this computer is and runs, as the system tells it.
    void copyReport()
    {
        // Declared before the guard, so it is destroyed after it: the variables are put back first
        // and the folder is deleted last.
        QTemporaryDir state;
        // The state folder and session type set here are put back as they were for later tests.
        const auto restore = qScopeGuard([home = qgetenv("XDG_STATE_HOME"),
                                          homeSet = qEnvironmentVariableIsSet("XDG_STATE_HOME"),
                                          type = qgetenv("XDG_SESSION_TYPE"),
                                          typeSet = qEnvironmentVariableIsSet("XDG_SESSION_TYPE")] {
            // qgetenv gives an empty array both for an unset variable and for one set to nothing,
            // so the separate flags decide between putting back and unsetting.
            homeSet ? qputenv("XDG_STATE_HOME", home) : qunsetenv("XDG_STATE_HOME");
            typeSet ? qputenv("XDG_SESSION_TYPE", type) : qunsetenv("XDG_SESSION_TYPE");
        });
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
        qputenv("XDG_SESSION_TYPE", "x11");
        QDir().mkpath(state.filePath("korvanix"));
        const QDateTime cut(QDate(2026, 12, 21), QTime(3, 12, 47));
        QFile history(state.filePath("korvanix/cortes.hist"));
        QVERIFY(history.open(QIODevice::WriteOnly));
        // One line of history: start and end in seconds since the epoch, then a word. 7500 seconds
        // are 2 hours and 300 seconds, which the report has to print as 2 h 05 min.
        history.write(QByteArray::number(cut.toSecsSinceEpoch()) + ' ' +
                      QByteArray::number(cut.addSecs(7500).toSecsSinceEpoch()) + " arranque\n");
        // Closing writes out the buffered line; before that a reader could find the file empty.
        history.close();

        Fixture f;
        f.window->show();
        QTest::mouseClick(f.get<QPushButton>("copiainforme"), Qt::LeftButton);
        QCOMPARE(f.prompter.messages,
                 QStringList{QStringLiteral("El informe ha sido copiado al portapapeles")});
        const QString report = QGuiApplication::clipboard()->text();
        QVERIFY2(report.contains("Nombre del equipo: " + QSysInfo::machineHostName()),
                 qPrintable(report));
        for (const LocalAddress::Interface &up : LocalAddress::upInterfaces()) {
            for (const QString &address : up.ipv4 + up.ipv6)
                QVERIFY2(report.contains(address), qPrintable(address));
        }
        // The space closes the version, so that 6.1 would not pass for a report that says 6.10.
        QVERIFY(report.contains("Núcleo: Linux " + QSysInfo::kernelVersion() + ' '));
        QVERIFY(report.contains("Sesión de escritorio: x11"));
        QVERIFY(report.contains("Último corte: 03:12:47 del 21/12/2026, duró 2 h 05 min"));
        QVERIFY(QRegularExpression("Tiempo encendido: \\d+ Días").match(report).hasMatch());
        QVERIFY(!report.contains("Distribución: desconocido"));
    }

    // As a screen reader meets the panel: the running time and the address read their text,
    // and nothing inside the window says it is a window.
    void controlsReadAsTheyShow()
    {
        QAccessible::setActive(true); // interfaces are made as soon as controls are named
        Fixture f;
        f.window->show();
        QCOMPARE(ScreenReaderWalk::faults(*f.window), QStringList());
        QAccessible::setActive(false);
    }

    // These controls stay in place but disabled, each with a tooltip. They are looked up as plain
    // QWidget, so the list may mix kinds of control.
    void withoutLinuxCounterpart()
    {
        Fixture f;
        for (const char *name :
             {"RadioButton3", "RadioButton4", "SpeedButton1", "setimageya", "removeimageya"}) {
            auto *control = f.get<QWidget>(name);
            QVERIFY2(!control->isEnabled(), qPrintable(name));
            QVERIFY2(!control->toolTip().isEmpty(), qPrintable(name));
        }
        QVERIFY(!f.get<QLabel>("Image1")->pixmap().isNull());
    }
};

QTEST_MAIN(TestTsystema)
#include "tst_tsystema.moc"
