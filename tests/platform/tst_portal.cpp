/*
 * Runs the portal clients, alone and inside the tool windows, against a scripted desktop on a
 * private bus. Each test starts its own PortalSession, passing JSON when the desktop should give
 * particular triggers, a colour, a monitor or refusals, and builds its clients on that session's
 * connection, so start() must come first. Requests go from client to frontend to backend, where
 * the tests read the recorded calls back. Key presses travel the other way, as Activated signals
 * sent from the backend. Signals arrive later, so expected effects are awaited with QTRY_ macros
 * and absent ones get a fixed wait.
 */
#include "citations/Tdepurex.h"
#include "clicker/Tpulsomatprinc.h"
#include "FakeSelectionText.h"
#include "FakeSyntheticInput.h"
#include "FakeToolHost.h"
#include "platform/DesktopWindows.h"
#include "platform/portal/PortalColourPicker.h"
#include "platform/portal/PortalGlobalHotKeys.h"
#include "platform/portal/PortalShortcuts.h"
#include "platform/portal/PortalSyntheticInput.h"
#include "platform/portal/PortalVersions.h"
#include "PortalSession.h"
#include "ScriptedPrompter.h"
#include "windows/Thandles.h"

#include <QClipboard>
#include <QColor>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The portal backend against the real xdg-desktop-portal frontend, with a desktop of our own
// behind it on a private bus.
class PortalTest : public QObject
{
    Q_OBJECT

private:
    static const QString shortcutsInterface;

    /// The session the frontend opened last with our backend.
    static QString backendSession(PortalSession &portal)
    {
        // Each match overwrites the one before, so the newest session wins, and the result is
        // empty if none was created. Argument 0 is the request's handle and argument 1 the
        // session's.
        QString session;
        for (const DBusMockBus::Call &call :
             portal.bus().calls(PortalSession::backendName(), PortalSession::backendPath())) {
            if (call.method == QLatin1String("CreateSession"))
                session = call.arguments.value(1).value<QDBusObjectPath>().path();
        }
        return session;
    }

    // The values follow the signature one by one: session path, shortcut id, 64-bit time and
    // options, which is why the zero is sent as qulonglong. The client hears the signal later, so
    // callers have to wait for its effect.
    static bool activate(PortalSession &portal, const QString &session, const QString &shortcut)
    {
        return portal.emitBackendSignal(shortcutsInterface, QStringLiteral("Activated"),
                                        QStringLiteral("osta{sv}"),
                                        {QVariant::fromValue(QDBusObjectPath(session)), shortcut,
                                         QVariant::fromValue(qulonglong(0)), QVariantMap()});
    }

    /// The shortcuts of the first BindShortcuts our backend got.
    static PortalShortcuts::List firstBound(PortalSession &portal)
    {
        // Stops at the first match, so later binds do not change the answer. The shortcuts are
        // argument 2, and the list is empty if nothing was bound.
        for (const DBusMockBus::Call &call :
             portal.bus().calls(PortalSession::backendName(), PortalSession::backendPath())) {
            if (call.method == QLatin1String("BindShortcuts"))
                return PortalShortcuts::read(call.arguments.value(2));
        }
        return {};
    }

    /// KorHandle with its Alt+I through the portal.
    static ThandlesDesktop shortcutDesktop(PortalSession &portal)
    {
        // The null in fourth place is the colour picker, which the shortcut tests do not use.
        return {std::make_unique<FakeSyntheticInput>(), createWindowProbe(), createDesktopWindows(),
                nullptr,
                std::make_unique<PortalGlobalHotKeys>(portal.connection(), nullptr, 10000)};
    }

    static int callsOf(PortalSession &portal, const QString &method)
    {
        // Adds the comparison itself, which counts as 1 for a match and 0 otherwise.
        int count = 0;
        for (const DBusMockBus::Call &call :
             portal.bus().calls(PortalSession::backendName(), PortalSession::backendPath()))
            count += call.method == method;
        return count;
    }

private slots:
    void versionsAreTheFrontendsAnswer()
    {
        PortalSession portal;
        // start() returns an error text that is empty on success. Comparing it with an empty
        // string makes a failure print the reason.
        QCOMPARE(portal.start(), QString());
        const PortalVersions versions(portal.connection());
        QCOMPARE(versions.version(PortalVersions::globalShortcuts), 1u);
        QCOMPARE(versions.version(PortalVersions::screenshot), 2u);

        // Without a backend the frontend offers none of them.
        PortalSession bare;
        QCOMPARE(bare.startWithoutBackend(), QString());
        // Version 0 is how an interface that is not offered is reported.
        const PortalVersions none(bare.connection());
        for (const QString &interface :
             {PortalVersions::globalShortcuts, PortalVersions::remoteDesktop,
              PortalVersions::screenCast, PortalVersions::screenshot})
            QCOMPARE(none.version(interface), 0u);
    }

    void shortcutsAreBoundAndActivatedForTheirSessionOnly()
    {
        PortalSession portal;
        // The desktop may give other keys than those asked for: here the client asks for Alt+S and
        // is told "Mayús+Ctrl+S".
        QCOMPARE(portal.start(QStringLiteral(R"({"triggers": {"tecla-556": "Mayús+Ctrl+S"}})")),
                 QString());
        PortalGlobalHotKeys keys(portal.connection(), nullptr, 10000);
        // Set before registering, because the description travels with the bind request checked
        // below.
        keys.setDescription(556, QStringLiteral("Pulsomat: detener los clics"));
        QVERIFY(keys.registerHotKey(556, Qt::AltModifier, Qt::Key_S));
        // trigger() is the desktop's wording of the key it gave, not the combination passed to
        // registerHotKey().
        QCOMPARE(keys.trigger(556), QStringLiteral("Mayús+Ctrl+S"));
        QCOMPARE(keys.sessionNotice(), QString());

        // What the desktop was asked for: our description and the key as the portal writes it.
        const PortalShortcuts::List asked = firstBound(portal);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].id, QStringLiteral("tecla-556"));
        QCOMPARE(asked[0].properties.value(QStringLiteral("preferred_trigger")).toString(),
                 QStringLiteral("ALT+s"));
        QCOMPARE(asked[0].properties.value(QStringLiteral("description")).toString(),
                 QStringLiteral("Pulsomat: detener los clics"));

        // Kept now, because backendSession() gives the newest session and will give another one as
        // soon as a second client registers.
        const QString session = backendSession(portal);
        QVERIFY(!session.isEmpty());
        QSignalSpy activated(&keys, &GlobalHotKeys::activated);
        QVERIFY(activate(portal, session, QStringLiteral("tecla-556")));
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated[0][0].toInt(), 556);

        // Every client hears every activation: another session's is not ours, even of a window
        // of this same program with the same key.
        PortalGlobalHotKeys other(portal.connection(), nullptr, 10000);
        QVERIFY(other.registerHotKey(556, Qt::AltModifier, Qt::Key_S));
        // Both clients use id 556, so the session path is the one thing that tells their presses
        // apart.
        QVERIFY(backendSession(portal) != session);
        QSignalSpy otherActivated(&other, &GlobalHotKeys::activated);
        QVERIFY(activate(portal, backendSession(portal), QStringLiteral("tecla-556")));
        QTRY_COMPARE(otherActivated.size(), 1);
        // A path that belongs to neither client, so neither may react to it.
        QVERIFY(activate(portal, session + QStringLiteral("x"), QStringLiteral("tecla-556")));
        // A released key stays bound, its presses ignored; registered again it needs no dialog.
        keys.unregisterHotKey(556);
        QVERIFY(activate(portal, session, QStringLiteral("tecla-556")));
        // An absence cannot be polled for, so the test allows time for delivery. The count of 1
        // then covers three presses that were not for this client: the other session's, the
        // unknown session's and the released key's.
        QTest::qWait(300);
        QCOMPARE(activated.size(), 1);
        QVERIFY(keys.registerHotKey(556, Qt::AltModifier, Qt::Key_S));
        // One bind for each of the two clients; registering the released key again added none.
        QCOMPARE(callsOf(portal, QStringLiteral("BindShortcuts")), 2);
        // The session saved at the start still works, so registering again did not replace it.
        QVERIFY(activate(portal, session, QStringLiteral("tecla-556")));
        QTRY_COMPARE(activated.size(), 2);

        // A new key binds the whole set in a new session, as a session binds only once.
        QVERIFY(keys.registerHotKey(555, Qt::AltModifier, Qt::Key_C));
        // Three sessions and three binds: the first of keys, that of other, and the new one of
        // keys that holds both 556 and 555.
        QCOMPARE(callsOf(portal, QStringLiteral("CreateSession")), 3);
        QCOMPARE(callsOf(portal, QStringLiteral("BindShortcuts")), 3);
        QCOMPARE(otherActivated.size(), 1);
    }

    // A refused dialog is the user's no; a desktop without the portal is a failure with its
    // D-Bus error, for a report.
    void refusedOrMissingShortcutsSayWhich_data()
    {
        // The JSON names the backend methods that are to answer with a refusal. An empty string
        // makes the test start without a backend.
        QTest::addColumn<QString>("parameters"); // empty: no backend at all
        QTest::addColumn<QString>("said");
        QTest::newRow("session refused") << R"({"refuse": ["CreateSession"]})"
                                         << "Has rechazado";
        QTest::newRow("keys refused") << R"({"refuse": ["BindShortcuts"]})"
                                      << "Has rechazado";
        QTest::newRow("no portal") << ""
                                   << "org.freedesktop.DBus.Error";
    }

    void refusedOrMissingShortcutsSayWhich()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, said);
        PortalSession portal;
        // Both ways of starting return the error text, so one comparison covers them.
        QCOMPARE(parameters.isEmpty() ? portal.startWithoutBackend() : portal.start(parameters),
                 QString());
        PortalGlobalHotKeys keys(portal.connection(), nullptr, 10000);
        QVERIFY(!keys.registerHotKey(555, Qt::ControlModifier, Qt::Key_X));
        QVERIFY2(keys.sessionNotice().contains(said), qPrintable(keys.sessionNotice()));
        // Only a refusal is said as the user's.
        QCOMPARE(keys.sessionNotice().startsWith(QStringLiteral("Has rechazado")),
                 said.startsWith(QStringLiteral("Has rechazado")));
    }

    void depurexCleansOnAnActivatedShortcut()
    {
        PortalSession portal;
        QCOMPARE(portal.start(QStringLiteral(R"({"triggers": {"tecla-555": "Ctrl+Alt+X"}})")),
                 QString());
        FakeToolHost host;
        auto keys = std::make_unique<PortalGlobalHotKeys>(portal.connection(), nullptr, 10000);
        Tdepurex window(host, std::move(keys));
        // The window is not shown in this test, so isVisible() would be false in any case;
        // isHidden() tells whether the label itself was hidden.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("avisoCtrlX"))->isHidden(), false);
        // The desktop's own name for the keys it gave.
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("Panel1"))
                    ->text()
                    .contains(QLatin1String("Ctrl+Alt+X")));

        QGuiApplication::clipboard()->setText(QStringLiteral("Así (Mt 5:3) es."));
        QVERIFY(activate(portal, backendSession(portal), QStringLiteral("tecla-555")));
        // The reference goes with its parentheses while the spaces on both sides stay, hence two
        // spaces before "es".
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Así  es."));
    }

    // Absolute moves land inside the shared monitor; buttons and keys are pressed and released.
    void inputGoesThroughTheRemoteDesktop()
    {
        PortalSession portal;
        // The monitor is x, y, width and height, so it covers 100 to 899 across and 50 to 649
        // down.
        QCOMPARE(portal.start(QStringLiteral(R"({"monitor": [100, 50, 800, 600]})")), QString());
        const PortalVersions versions(portal.connection());
        QCOMPARE(versions.version(PortalVersions::remoteDesktop), 1u);
        QVERIFY(versions.version(PortalVersions::screenCast) > 0);

        PortalSyntheticInput input(portal.connection(),
                                   versions.version(PortalVersions::remoteDesktop), 10000);
        // Positions are sent relative to the monitor: (150, 80) becomes 50,30. (5000, 5000) lies
        // outside and is held at the last pixel, 799,599.
        QVERIFY(input.run({InputAction::moveTo(QPoint(150, 80)), InputAction::leftClick(),
                           InputAction::moveTo(QPoint(5000, 5000)), InputAction::rightClick(),
                           InputAction::keyTap(U'a'), InputAction::keyTap(U'ñ')}));
        // The monitor's own corner must become 0,0. A second run also shows that the session is
        // kept, as Start is counted once below.
        QVERIFY(input.run({InputAction::moveTo(QPoint(100, 50))})); // the same session

        QStringList sent;
        QVariantMap devices, sources;
        int sessions = 0;
        for (const DBusMockBus::Call &call :
             portal.bus().calls(PortalSession::backendName(), PortalSession::backendPath())) {
            // In the two Select calls the options are argument 3. In the Notify calls the values
            // start at argument 2, after the session and the options.
            const QVariantList &a = call.arguments;
            // The order of the branches matters: absolute motion also begins with "Notify", so it
            // must be tested before the general case, which drops those six letters and prints the
            // code in hexadecimal.
            if (call.method == QLatin1String("SelectDevices"))
                devices = qdbus_cast<QVariantMap>(a.value(3));
            else if (call.method == QLatin1String("SelectSources"))
                sources = qdbus_cast<QVariantMap>(a.value(3));
            else if (call.method == QLatin1String("Start"))
                ++sessions;
            else if (call.method == QLatin1String("NotifyPointerMotionAbsolute"))
                sent << QStringLiteral("move %1 %2,%3")
                            .arg(a.value(2).toUInt())
                            .arg(a.value(3).toDouble())
                            .arg(a.value(4).toDouble());
            else if (call.method.startsWith(QLatin1String("Notify")))
                sent << QStringLiteral("%1 %2 %3")
                            .arg(call.method.mid(6))
                            .arg(a.value(2).toInt(), 0, 16)
                            .arg(a.value(3).toUInt());
        }
        QCOMPARE(sessions, 1);
        // Strictly typed options; version 1 refuses persistence, so none is asked for.
        QCOMPARE(devices.value(QStringLiteral("types")).metaType(), QMetaType::fromType<uint>());
        // The portal's device types are bits: keyboard 1 and pointer 2 make 3.
        QCOMPARE(devices.value(QStringLiteral("types")).toUInt(), 3u);
        QVERIFY(!devices.contains(QStringLiteral("persist_mode")));
        QCOMPARE(sources.value(QStringLiteral("types")).metaType(), QMetaType::fromType<uint>());
        // Source type 1 is a monitor, which is what absolute positions are measured against.
        QCOMPARE(sources.value(QStringLiteral("types")).toUInt(), 1u);
        // The whole list is compared, so order counts: a press (1) must come directly before its
        // release (0). 110 and 111 are the left and right button codes, while 61 and f1 are the
        // keysyms of "a" and "ñ".
        QCOMPARE(sent,
                 (QStringList{
                     QStringLiteral("move 44 50,30"), QStringLiteral("PointerButton 110 1"),
                     QStringLiteral("PointerButton 110 0"), QStringLiteral("move 44 799,599"),
                     QStringLiteral("PointerButton 111 1"), QStringLiteral("PointerButton 111 0"),
                     QStringLiteral("KeyboardKeysym 61 1"), QStringLiteral("KeyboardKeysym 61 0"),
                     QStringLiteral("KeyboardKeysym f1 1"), QStringLiteral("KeyboardKeysym f1 0"),
                     QStringLiteral("move 44 0,0")}));
    }

    void refusedRemoteDesktopIsTheUsersNo()
    {
        PortalSession portal;
        // Start is the step at which the user is asked, so refusing it stands for a no in the
        // dialog.
        QCOMPARE(portal.start(QStringLiteral(R"({"refuse": ["Start"]})")), QString());
        PortalSyntheticInput input(portal.connection(), 1, 10000);
        // The session is set up by the first run(), so the refusal comes out as its false result,
        // with the reason in sessionNotice().
        QVERIFY(!input.run({InputAction::leftClick()}));
        QVERIFY2(input.sessionNotice().startsWith(QStringLiteral("Has rechazado")),
                 qPrintable(input.sessionNotice()));
    }

    void colourIsTheOneTheUserPicked_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("colour"); // empty: none, the notice begins with this
        QTest::addColumn<QString>("notice");
        // The portal gives channels from 0 to 1: 0.5 x 255 = 127.5, rounded to 128, is the 80 in
        // #ff8000.
        QTest::newRow("picked") << R"({"colour": [1, 0.5, 0]})"
                                << "#ff8000"
                                << "";
        QTest::newRow("cancelled") << R"({"refuse": ["PickColor"]})"
                                   << ""
                                   << "Se ha cancelado";
        // A channel of 2 lies outside that range. It must give no colour at all, not a clamped
        // one, and the notice speaks of the portal and not of a cancelled choice.
        QTest::newRow("out of range") << R"({"colour": [2, 0, 0]})"
                                      << ""
                                      << "El portal de capturas";
    }

    void colourIsTheOneTheUserPicked()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, colour);
        QFETCH(QString, notice);
        PortalSession portal;
        QCOMPARE(portal.start(parameters), QString());
        QCOMPARE(PortalVersions(portal.connection()).version(PortalVersions::screenshot), 2u);
        PortalColourPicker picker(portal.connection(), 10000);
        const std::optional<QRgb> picked = picker.pick();
        if (colour.isEmpty()) {
            QVERIFY(!picked);
            QVERIFY2(picker.sessionNotice().startsWith(notice), qPrintable(picker.sessionNotice()));
        } else {
            // Checked before the value is read on the next line, since an empty optional may not
            // be dereferenced.
            QVERIFY(picked);
            QCOMPARE(QColor(*picked).name(), colour);
        }
    }

    void korHandleShowsThePickedColour()
    {
        PortalSession portal;
        // Started without parameters, so the colour expected below is the one the backend gives by
        // default.
        QCOMPARE(portal.start(), QString());
        FakeToolHost host;
        ScriptedPrompter prompter;
        // The colour picker takes the fourth place and the hot keys the fifth, null here as this
        // test needs no shortcut.
        Thandles window(
            host, nullptr,
            {std::make_unique<FakeSyntheticInput>(), createWindowProbe(), createDesktopWindows(),
             std::make_unique<PortalColourPicker>(portal.connection(), 10000), nullptr});
        window.findChild<QPushButton *>(QStringLiteral("ElegirColor"))->click();
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(),
                 WindowSample::colourText(qRgb(255, 128, 0)));
        // The sample label shows the colour as its background, so the palette is read and not the
        // text.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Label3"))
                     ->palette()
                     .color(QPalette::Window)
                     .name(),
                 QStringLiteral("#ff8000"));
    }

    // Alt+I copies what the fields show from any window, with the keys the desktop gave, and
    // only while the window samples.
    void korHandleCopiesOnTheDesktopsShortcut()
    {
        PortalSession portal;
        QCOMPARE(portal.start(QStringLiteral(R"({"triggers": {"tecla-557": "Ctrl+Alt+I"}})")),
                 QString());
        FakeToolHost host;
        ScriptedPrompter prompter;
        Thandles window(host, nullptr, shortcutDesktop(portal));
        window.show();
        auto *hint = window.findChild<QLabel *>(QStringLiteral("copiado"));
        QTRY_COMPARE(hint->text(), QStringLiteral("Ctrl+Alt+I = copiar informe"));
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("Copiarinforme1"))
                    ->toolTip()
                    .contains(QLatin1String("Con Ctrl+Alt+I")));

        const PortalShortcuts::List asked = firstBound(portal);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].id, QStringLiteral("tecla-557"));
        // The request still carries the window's own preference; the desktop's different answer
        // does not alter it.
        QCOMPARE(asked[0].properties.value(QStringLiteral("preferred_trigger")).toString(),
                 QStringLiteral("ALT+i"));
        QCOMPARE(asked[0].properties.value(QStringLiteral("description")).toString(),
                 QStringLiteral("KorHandle: copiar el informe de la ventana señalada"));

        // Emptied first, so that the report found below can only have come from this press.
        QGuiApplication::clipboard()->clear();
        QVERIFY(activate(portal, backendSession(portal), QStringLiteral("tecla-557")));
        QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QLatin1String("Handle: ")));
        QCOMPARE(hint->text(), QStringLiteral("Informe copiado"));

        // Hidden, the fields are no longer the window under the pointer.
        window.hide();
        QGuiApplication::clipboard()->clear();
        QVERIFY(activate(portal, backendSession(portal), QStringLiteral("tecla-557")));
        // Gives the press time to arrive. The clipboard must then still be empty, because a hidden
        // window ignores its shortcut.
        QTest::qWait(300);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        // Shown again, the same session serves without asking the desktop again.
        window.show();
        QVERIFY(activate(portal, backendSession(portal), QStringLiteral("tecla-557")));
        QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        // One bind over the whole test, so hiding and showing the window did not register the key
        // again.
        QCOMPARE(callsOf(portal, QStringLiteral("BindShortcuts")), 1);
        // What the offscreen platform cannot read is said; nothing of the key.
        QVERIFY(!prompter.messages.join(QLatin1Char('|')).contains(QLatin1String("Alt+I")));
    }

    // Without the desktop's key the window says why once, and what its own Alt+I still does.
    void korHandleSaysWhyItHasNoShortcut_data()
    {
        // An empty string starts the frontend without a backend, as in the earlier table of
        // refusals.
        QTest::addColumn<QString>("parameters"); // empty: no backend at all
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << R"({"refuse": ["BindShortcuts"]})"
                                 << "Has rechazado";
        QTest::newRow("no portal") << ""
                                   << "El portal de atajos globales";
    }

    void korHandleSaysWhyItHasNoShortcut()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, said);
        PortalSession portal;
        QCOMPARE(parameters.isEmpty() ? portal.startWithoutBackend() : portal.start(parameters),
                 QString());
        FakeToolHost host;
        ScriptedPrompter prompter;
        Thandles window(host, nullptr, shortcutDesktop(portal));
        window.show();
        // The reason comes through the prompter after the window is shown, so it is awaited.
        // Exactly one message is expected.
        QTRY_COMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].contains(said), qPrintable(prompter.messages[0]));
        QVERIFY(prompter.messages[0].endsWith(
            QLatin1String("Alt+I copia el informe solo mientras KorHandle es la ventana activa.")));
        // With no key given, the hint must not promise one.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("copiado"))->text(), QString());
        // Showing the window again must not repeat the message; the wait gives a second one time
        // to appear.
        window.hide();
        window.show();
        QTest::qWait(300);
        QCOMPARE(prompter.messages.size(), 1);
    }

    void pulsomatRecordsAndStopsThroughTheShortcuts()
    {
        PortalSession portal;
        QCOMPARE(portal.start(), QString());
        FakeToolHost host;
        ScriptedPrompter prompter;
        auto input = std::make_unique<FakeSyntheticInput>();
        FakeSyntheticInput &pointer = *input;
        // The position is set before the window exists, so the first reading already gives (40,
        // 50).
        pointer.cursor = QPoint(40, 50);
        Tpulsomatprinc window(
            host, nullptr,
            {std::make_unique<PortalGlobalHotKeys>(portal.connection(), nullptr, 10000),
             std::move(input), std::make_unique<FakeSelectionText>()});
        window.show();
        // Sent by hand, so the test does not depend on the platform giving the window focus.
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activation);
        // Once the label shows 40 the window has read the pointer, so the key pressed next has a
        // position to record.
        QTRY_COMPARE(window.findChild<QLabel *>(QStringLiteral("x"))->text(), QStringLiteral("40"));
        QVERIFY(activate(portal, backendSession(portal), QStringLiteral("tecla-555")));
        QTRY_COMPARE(window.findChild<QListWidget *>(QStringLiteral("corx"))->count(), 1);

        window.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        auto *start = window.findChild<QPushButton *>(QStringLiteral("gogo"));
        // The start button becomes usable some time after the press on Button3, so the test waits
        // before clicking it.
        QTRY_VERIFY(start->isEnabled());
        start->click();
        QTRY_VERIFY(!pointer.runs.isEmpty());
        // A run begins by moving to the recorded point, which ties the clicking to what the
        // shortcut stored.
        QCOMPARE(pointer.runs.first().first(), InputAction::moveTo(QPoint(40, 50)));

        // ALT + S came with a session of its own, which the desktop's press ends.
        QVERIFY(activate(portal, backendSession(portal), QStringLiteral("tecla-556")));
        // The counter at 0 shows that the stop has arrived, so the runs are counted from here on.
        QTRY_COMPARE(window.findChild<QLabel *>(QStringLiteral("contadorvis"))->text(),
                     QStringLiteral("0"));
        const qsizetype clicks = pointer.runs.size();
        // Time in which clicking that was still going on could add runs; the number must stay the
        // same.
        QTest::qWait(1200);
        QCOMPARE(pointer.runs.size(), clicks);
    }
};

// Defined outside the class because a static QString member that is not inline cannot be
// initialised inside it.
const QString PortalTest::shortcutsInterface =
    QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");

QTEST_MAIN(PortalTest)
#include "tst_portal.moc"
