/*
 * Drives TDialUp and TOnLineDetect against a mock NetworkManager on a private bus, and checks the
 * signals they send and the connections left active on the mock. One bus serves the whole run:
 * initTestCase() starts it, init() resets it, and each test then adds its own profiles, active
 * connections or odd answers. Most calls under test return before the answer arrives, so the tests
 * create their signal spies first and then wait with a time limit. Qt Test runs the slots in
 * declaration order, and withoutNetworkManager() stops the mock without starting it again, so it
 * has to stay last.
 */
#include "PrivateNetworkBus.h"

#include "dialup/DialStates.h"
#include "dialup/TDialUp.h"
#include "dialup/TOnLineDetect.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The dial-up component and the online detector against NetworkManager's double.
class TestDialUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before every test and before every row of a data-driven one, so no row
    // sees the profiles or replaced answers of the row before.
    void init();

    void entriesInNetworkManagersOrder();
    void entriesStopAtAHundred();

    void asyncDialReportsStateTexts();
    void asyncDialFailureShowsTheReason_data();
    void asyncDialFailureShowsTheReason();
    void asyncDialThatCannotStart();

    void syncDialWaitsForTheConnection();
    void syncDialHangsUpWhatItDialledBefore();
    void syncDialFailureHangsUpTheHalfMadeConnection();
    void syncDialRefused();

    void unreadableEntry_data();
    void unreadableEntry();

    void listsAndHangsUpActiveConnections();
    void hangUpAllEndsEveryConnection();

    void detectorCountsConnectionsThatAreUp();

    void oddProfileAnswersAreRefused_data();
    void oddProfileAnswersAreRefused();
    void oddActiveAnswersAreRefused_data();
    void oddActiveAnswersAreRefused();
    void manyProfilesDoNotBlock();
    void silentNetworkManagerDoesNotBlock();

    void withoutNetworkManager(); // stops the double: keep last

private:
    static QStringList texts(const QSignalSpy &spy, int column);
    /// Entry names of the active connections, in NetworkManager's order.
    QStringList activeNames();
    /// Lists the entries and waits for the end of the listing.
    static QStringList entries(TDialUp &dialUp);

    // Shared by all the tests. Whatever a test changes here lasts until the next init().
    PrivateNetworkBus m_bus;
};

namespace {
const QString SettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString SettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString ProfileInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");

// Runs the event loop until `done` holds (or 30 s) and returns the longest time the loop did
// not get round to a 10 ms timer: how long the thread was blocked at most.
qint64 longestStall(const std::function<bool()> &done)
{
    // With a loop that runs freely the result stays near the 10 ms beat. If one handler holds the
    // thread for 400 ms, the overdue beat comes only after it and the result is 400 or more.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    beat.start(10);
    // The outcome is dropped, so a time-out looks like a normal return. Callers have to check
    // afterwards that what they waited for really happened.
    QTest::qWaitFor(done, 30000);
    // The stretch since the last beat counts too. Otherwise a block that lasts right up to the end
    // would go unseen.
    return std::max(longest, clock.elapsed() - last);
}
} // namespace

// Takes one argument out of every recorded emission, in the order sent, so that a whole run of
// signals can be compared with a single list.
QStringList TestDialUp::texts(const QSignalSpy &spy, int column)
{
    QStringList found;
    for (const QList<QVariant> &event : spy)
        found << event.at(column).toString();
    return found;
}

QStringList TestDialUp::activeNames()
{
    TDialUp lister(m_bus.connection());
    QSignalSpy listed(&lister, &TDialUp::activeConnection);
    QSignalSpy done(&lister, &TDialUp::activeConnectionsListed);
    lister.getActiveConnections();
    // A marker text instead of an empty list: some tests expect an empty list, and a time-out must
    // not pass for one.
    if (!done.wait())
        return {QStringLiteral("no answer")};
    // Column 3 of activeConnection() is the entry name; listsAndHangsUpActiveConnections() checks
    // the full set of columns.
    return texts(listed, 3);
}

// A listing ends in either entriesListed() or entriesFailed(), so both are watched. After a
// failure the result is whatever entries() then holds, which the tests expect to be empty.
QStringList TestDialUp::entries(TDialUp &dialUp)
{
    QSignalSpy listed(&dialUp, &TDialUp::entriesListed);
    QSignalSpy failed(&dialUp, &TDialUp::entriesFailed);
    dialUp.getEntries();
    if (!QTest::qWaitFor([&] { return !listed.isEmpty() || !failed.isEmpty(); }, 20000))
        return {QStringLiteral("no answer")};
    return dialUp.entries();
}

void TestDialUp::initTestCase()
{
    m_bus.start();
    m_bus.startNetworkManager();
}

void TestDialUp::init()
{
    m_bus.reset();
}

void TestDialUp::entriesInNetworkManagersOrder()
{
    // Deliberately not in alphabetical order, so a list that had been sorted would fail the
    // comparison.
    for (const QString &id :
         {QStringLiteral("Movistar"), QStringLiteral("Airtel"), QStringLiteral("Jazztel")})
        m_bus.addProfile(id);
    // The loopback profile is missing from the expected names, while the wired one after it is
    // there: entries are filtered by type, and not down to pppoe alone.
    m_bus.addProfile(QStringLiteral("lo"), QStringLiteral("loopback"));
    m_bus.addProfile(QStringLiteral("Oficina"), QStringLiteral("802-3-ethernet"));

    TDialUp dialUp(m_bus.connection());
    QSignalSpy got(&dialUp, &TDialUp::entryGet);
    const QStringList expected{QStringLiteral("Movistar"), QStringLiteral("Airtel"),
                               QStringLiteral("Jazztel"), QStringLiteral("Oficina")};
    QCOMPARE(entries(dialUp), expected);
    QCOMPARE(texts(got, 0), expected);

    // A second listing replaces the first; one started over a running one replaces it.
    dialUp.getEntries();
    QCOMPARE(entries(dialUp), expected);
    // Three listings were started but only 8 names arrived, 4 from the first and 4 from the last.
    // The one that was replaced while running sent none; 12 would mean it had carried on.
    QCOMPARE(got.size(), 2 * expected.size());
}

void TestDialUp::entriesStopAtAHundred()
{
    // Three more than the limit. "Perfil 0" to "Perfil 99" are kept and "Perfil 100" to "Perfil
    // 102" are dropped, so it is the first hundred that stay.
    for (int i = 0; i < 103; ++i)
        m_bus.addProfile(QStringLiteral("Perfil %1").arg(i));
    TDialUp dialUp(m_bus.connection());
    const QStringList listed = entries(dialUp);
    QCOMPARE(listed.size(), 100);
    QCOMPARE(listed.constFirst(), QStringLiteral("Perfil 0"));
    QCOMPARE(listed.constLast(), QStringLiteral("Perfil 99"));
}

void TestDialUp::asyncDialReportsStateTexts()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    // Keeps the connection in "activating", so that the states below come only from the test and
    // their order is known.
    m_bus.makeActivationSlow();
    TDialUp dialUp(m_bus.connection());
    QSignalSpy dialing(&dialUp, &TDialUp::dialing);
    QSignalSpy events(&dialUp, &TDialUp::asyncEvent);
    dialUp.setDialMode(TDialUp::dmAsync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QVERIFY(dialing.isEmpty()); // returns before NetworkManager answered
    QVERIFY(events.isEmpty());
    QTRY_COMPARE(dialing.size(), 1);

    // The first event comes from the dial itself, before the test has emitted a device state.
    // Waiting for it here also makes sure the active connection exists before its path is read.
    QTRY_COMPARE(events.size(), 1);
    const QString active = m_bus.activePaths().value(0);
    QVERIFY(!active.isEmpty());
    // Each emission names the state before it as its previous one, as a device moving step by step
    // would: 30 to 40, 40 to 50 and so on up to 80.
    uint previous = 30;
    for (uint device : {40u, 50u, 60u, 70u, 80u}) {
        m_bus.emitDeviceState(device, previous, 0);
        previous = device;
    }
    QTRY_COMPARE(events.size(), 6);
    // The end of the dial comes from the active connection and not from the device: its state 2
    // gives the seventh and last event.
    m_bus.setActiveState(active, 2);
    QTRY_COMPARE(events.size(), 7);

    QCOMPARE(texts(events, 2),
             (QStringList{"Abriendo puerto", "Puerto abierto", "Conectando dispositivo",
                          "Empezando autentificación", "Autentificación: proyectando", "Proyectado",
                          "Conectado :P"}));
    QList<int> states;
    for (const QList<QVariant> &event : events) {
        states << event.at(0).toInt();
        QCOMPARE(event.at(1).toInt(), 0);
    }
    // The first 0 is the opening event. Then device state 40 is reported as 1, 50 as 2, 60 as 5,
    // 70 as 10 and 80 as 18, and the connection's own state 2 as 8192.
    QCOMPARE(states, (QList<int>{0, 1, 2, 5, 10, 18, 8192}));

    // After the connection is up the dial reports nothing more.
    m_bus.emitDeviceState(110, 100, 39);
    // There is no signal to wait for when nothing should happen, so the test gives a late event a
    // fixed time to turn up.
    QTest::qWait(200);
    QCOMPARE(events.size(), 7);
}

void TestDialUp::asyncDialFailureShowsTheReason_data()
{
    // Chooses who reports the failure, the device or the active connection. NetworkManager numbers
    // the reasons of the two separately, so a reason can only be turned into a text together with
    // its source.
    QTest::addColumn<bool>("fromDevice");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("device failed") << true << 14 << QStringLiteral("Falló PPP");
    QTest::newRow("connection failed") << false << 10 << QStringLiteral("Falló la autentificación");
}

void TestDialUp::asyncDialFailureShowsTheReason()
{
    QFETCH(bool, fromDevice);
    QFETCH(int, reason);
    QFETCH(QString, text);
    m_bus.addProfile(QStringLiteral("Movistar"));
    m_bus.makeActivationSlow();
    TDialUp dialUp(m_bus.connection());
    QSignalSpy events(&dialUp, &TDialUp::asyncEvent);
    // No setDialMode() here: the test relies on asynchronous dialling being the default, since
    // asyncEvent() is not sent in the other mode.
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    // The failure may be emitted only once the dial is following the connection. Sent earlier it
    // could go unheard, and activePaths() might still be empty.
    QTRY_COMPARE(events.size(), 1);

    if (fromDevice)
        m_bus.emitDeviceState(120, 50, uint(reason));
    else
        m_bus.emitActiveState(m_bus.activePaths().value(0), 4, uint(reason));
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events.at(1).at(0).toInt(), int(DialStates::Disconnected));
    // The event's second argument, 0 while all goes well, carries NetworkManager's reason number
    // unchanged; the text is made from it.
    QCOMPARE(events.at(1).at(1).toInt(), reason);
    QCOMPARE(events.at(1).at(2).toString(), text);
}

void TestDialUp::asyncDialThatCannotStart()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    m_bus.refuseActivation(QStringLiteral("No hay módem"));
    TDialUp dialUp(m_bus.connection());
    QSignalSpy errors(&dialUp, &TDialUp::error);
    QSignalSpy events(&dialUp, &TDialUp::asyncEvent);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QTRY_COMPARE(errors.size(), 1);
    // Only a code other than zero is asked for. The text is what must match, and it is
    // NetworkManager's own message passed on unaltered.
    QVERIFY(errors.at(0).at(0).toInt() != 0);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("No hay módem"));
    QTest::qWait(100);
    // A dial that was refused outright ends in error() alone, without even the opening state
    // event.
    QVERIFY(events.isEmpty());
}

void TestDialUp::syncDialWaitsForTheConnection()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    TDialUp dialUp(m_bus.connection());
    QSignalSpy dialing(&dialUp, &TDialUp::dialing);
    QSignalSpy connected(&dialUp, &TDialUp::connected);
    QSignalSpy events(&dialUp, &TDialUp::asyncEvent);
    dialUp.setDialMode(TDialUp::dmSync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    // In this mode dial() returns only when the outcome is known, so the checks below compare at
    // once instead of waiting. The mock's normal activation connects without help from the test.
    dialUp.dial();
    QCOMPARE(dialing.size(), 1);
    QCOMPARE(connected.size(), 1);
    QVERIFY(events.isEmpty());
    QVERIFY(!dialUp.isDialling());
    QCOMPARE(m_bus.activePaths().size(), 1);
}

void TestDialUp::syncDialHangsUpWhatItDialledBefore()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    m_bus.addProfile(QStringLiteral("Airtel"));
    // Made directly on the mock and not through dialUp, so it stands for somebody else's
    // connection, which has to outlive both dials.
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Oficina")));
    TDialUp dialUp(m_bus.connection());
    dialUp.setDialMode(TDialUp::dmSync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QCOMPARE(activeNames(), (QStringList{"Oficina", "Movistar"}));

    // Only its own earlier connection is hung up.
    dialUp.setEntry(QStringLiteral("Airtel"));
    dialUp.dial();
    // The new connection goes to the end of the list and "Movistar" is gone by the time dial()
    // returns, so the old one is ended as part of the second dial.
    QCOMPARE(activeNames(), (QStringList{"Oficina", "Airtel"}));
}

void TestDialUp::syncDialFailureHangsUpTheHalfMadeConnection()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    m_bus.makeActivationSlow();
    TDialUp dialUp(m_bus.connection());
    QSignalSpy dialing(&dialUp, &TDialUp::dialing);
    QSignalSpy notConnected(&dialUp, &TDialUp::notConnected);
    QSignalSpy connected(&dialUp, &TDialUp::connected);
    dialUp.setDialMode(TDialUp::dmSync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    bool stillDialling = false;
    // Must be set up before dial(), which does not return until the dial has ended. The timer can
    // fire meanwhile because dial() keeps the event loop running while it waits.
    QTimer::singleShot(300, this, [&] {
        // Kept in a variable and checked after dial(), because a failing QVERIFY inside the lambda
        // would leave only the lambda and the test would go on.
        stillDialling = dialUp.isDialling() && m_bus.activePaths().size() == 1;
        dialUp.dial(); // ignored while the first one waits
        // This failure is what lets the outer dial() return. Reason 26 comes back below both as
        // the number and as its text.
        m_bus.emitDeviceState(120, 50, 26);
    });
    dialUp.dial();
    QVERIFY(stillDialling);
    // One signal for two calls of dial() shows that the nested call started nothing.
    QCOMPARE(dialing.size(), 1);
    QCOMPARE(connected.size(), 0);
    QCOMPARE(notConnected.size(), 1);
    QCOMPARE(notConnected.at(0).at(0).toInt(), 26);
    QCOMPARE(notConnected.at(0).at(1).toString(), QStringLiteral("El marcado tardó demasiado"));
    // The mock had already listed the activating connection, so an empty list means the failed
    // dial took it down before returning.
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestDialUp::syncDialRefused()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    m_bus.refuseActivation(QStringLiteral("No hay módem"));
    TDialUp dialUp(m_bus.connection());
    QSignalSpy notConnected(&dialUp, &TDialUp::notConnected);
    QSignalSpy errors(&dialUp, &TDialUp::error);
    dialUp.setDialMode(TDialUp::dmSync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    // The same refusal that the asynchronous mode sends as error() arrives here as notConnected(),
    // and only once.
    QCOMPARE(notConnected.size(), 1);
    QCOMPARE(notConnected.at(0).at(1).toString(), QStringLiteral("No hay módem"));
    QVERIFY(errors.isEmpty());
}

void TestDialUp::unreadableEntry_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("exists");
    QTest::newRow("async, no such profile") << false << false;
    QTest::newRow("sync, no such profile") << true << false;
    QTest::newRow("async, profile unreadable") << false << true;
    QTest::newRow("sync, profile unreadable") << true << true;
}

void TestDialUp::unreadableEntry()
{
    QFETCH(bool, sync);
    QFETCH(bool, exists);
    // Another profile that can be read is always there, so the failure concerns the entry asked
    // for and not an empty list.
    m_bus.addProfile(QStringLiteral("Airtel"));
    if (exists)
        m_bus.breakProfile(m_bus.addProfile(QStringLiteral("Movistar")));
    TDialUp dialUp(m_bus.connection());
    QSignalSpy errors(&dialUp, &TDialUp::error);
    QSignalSpy dialing(&dialUp, &TDialUp::dialing);
    dialUp.setDialMode(sync ? TDialUp::dmSync : TDialUp::dmAsync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    // An entry that cannot be read is reported through error() in both modes, before any
    // activation is asked for: dialing() stays silent and nothing becomes active.
    QTRY_COMPARE(errors.size(), 1);
    QVERIFY(errors.at(0).at(0).toInt() != 0);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("GetEntryDialParams failed"));
    QVERIFY(dialing.isEmpty());
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestDialUp::listsAndHangsUpActiveConnections()
{
    const QString up = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")), 2);
    const QString coming = m_bus.addActive(m_bus.addProfile(QStringLiteral("Airtel")), 1);
    // Active in the mock but not reported, which is why two and not three connections are expected
    // below.
    m_bus.addActive(m_bus.addProfile(QStringLiteral("lo"), QStringLiteral("loopback")), 2);
    TDialUp dialUp(m_bus.connection());
    QSignalSpy listed(&dialUp, &TDialUp::activeConnection);
    QSignalSpy done(&dialUp, &TDialUp::activeConnectionsListed);
    dialUp.getActiveConnections();
    QVERIFY(listed.isEmpty()); // returns before NetworkManager answered
    QVERIFY(done.wait());
    QCOMPARE(done.at(0).at(0).toBool(), true);
    QCOMPARE(listed.size(), 2);
    // The columns are the object path, the state number, its text, the entry name, the type and
    // the device name. The path in the first column is what hangUp() takes.
    QCOMPARE(listed.at(0),
             (QList<QVariant>{up, 8192, QStringLiteral("Conectado :P"), QStringLiteral("Movistar"),
                              QStringLiteral("ethernet"), QStringLiteral("ppp0")}));
    // The mock leaves the shared device activated, so the second one reads as logging on.
    QCOMPARE(listed.at(1).at(0).toString(), coming);
    QCOMPARE(listed.at(1).at(3).toString(), QStringLiteral("Airtel"));

    dialUp.hangUp(up);
    // hangUp() is not expected to have finished when it returns, so the list is asked for again
    // until the path is gone.
    QTRY_VERIFY(!m_bus.activePaths().contains(up));
    QVERIFY(m_bus.activePaths().contains(coming));
}

void TestDialUp::hangUpAllEndsEveryConnection()
{
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Airtel")));
    const QString loopback =
        m_bus.addActive(m_bus.addProfile(QStringLiteral("lo"), QStringLiteral("loopback")));
    TDialUp dialUp(m_bus.connection());
    dialUp.hangUpAll();
    // The loopback connection is not one of those hangUpAll() ends. It has to be the only one
    // left.
    QTRY_COMPARE(m_bus.activePaths(), QStringList{loopback});
}

void TestDialUp::detectorCountsConnectionsThatAreUp()
{
    const QString profile = m_bus.addProfile(QStringLiteral("Movistar"));
    const QString first = m_bus.addActive(profile);
    TOnLineDetect detector(m_bus.connection());
    QCOMPARE(detector.interval(), 250);
    QSignalSpy changed(&detector, &TOnLineDetect::changed);
    // A connection is already up, but the detector has not asked yet, so it starts out as offline.
    QVERIFY(!detector.onLine());
    detector.setActive(true);
    QTRY_COMPARE(changed.size(), 1); // at start the previous count is 0
    QVERIFY(detector.onLine());

    const QString activating = m_bus.addActive(profile, 1);
    // 600 ms cover two polls at the default 250 ms. A connection still in state 1 is not counted,
    // so no change may be sent.
    QTest::qWait(600);
    QCOMPARE(changed.size(), 1);
    m_bus.setActiveState(activating, 2);
    QTRY_COMPARE(changed.size(), 2); // one to two is a change too
    QCOMPARE(detector.count(), 2);

    m_bus.removeActive(first);
    // From two to one is sent as a change although the detector stays online; only the step from
    // one to none takes it offline.
    QTRY_COMPARE(changed.size(), 3);
    QVERIFY(detector.onLine());
    m_bus.removeActive(activating);
    QTRY_COMPARE(changed.size(), 4);
    QVERIFY(!detector.onLine());
    QTest::qWait(600);
    QCOMPARE(changed.size(), 4);
}

// Answers of a type NetworkManager never gives are refused before they are read: the old
// reader crashed inside libdbus or looped for ever on them.
void TestDialUp::oddProfileAnswersAreRefused_data()
{
    QTest::addColumn<bool>("wholeList"); // the list is odd, or one profile's settings
    // The D-Bus type the mock declares for its answer. The value beside it is Python source that
    // ends up after "ret = ".
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("value");
    QTest::newRow("list of integers") << true << "ai"
                                      << "[1, 2, 3]";
    QTest::newRow("list of structures") << true << "a(o)"
                                        << "[('/a',), ('/b',)]";
    QTest::newRow("list as a string") << true << "s"
                                      << "'/a'";
    QTest::newRow("settings of strings") << false << "a{ss}"
                                         << "{'connection': 'x'}";
    QTest::newRow("settings one level") << false << "a{sv}"
                                        << "{'connection': 'x'}";
    QTest::newRow("settings as paths") << false << "ao"
                                       << "['/a']";
    // The one row whose outer type is right. The fault sits inside a variant, where "id" holds an
    // integer, so checking the signature of the answer alone would not catch it.
    QTest::newRow("name of another type")
        << false << "a{sa{sv}}"
        << "{'connection': {'id': dbus.Int32(5), 'type': 'pppoe'}}";
}

void TestDialUp::oddProfileAnswersAreRefused()
{
    QFETCH(bool, wholeList);
    QFETCH(QString, signature);
    QFETCH(QString, value);
    m_bus.addProfile(QStringLiteral("Airtel"));
    const QString odd = m_bus.addProfile(QStringLiteral("Movistar"));
    if (wholeList)
        m_bus.answer(SettingsPath, SettingsInterface, QStringLiteral("ListConnections"), {},
                     signature, QStringLiteral("ret = ") + value);
    else
        m_bus.answer(odd, ProfileInterface, QStringLiteral("GetSettings"), {}, signature,
                     QStringLiteral("ret = ") + value);

    TDialUp dialUp(m_bus.connection());
    QSignalSpy failed(&dialUp, &TDialUp::entriesFailed);
    // An odd list makes the whole listing fail. Odd settings cost only the profile they belong to,
    // and "Airtel" is still listed.
    QCOMPARE(entries(dialUp), wholeList ? QStringList() : QStringList{"Airtel"});
    QCOMPARE(failed.size(), wholeList ? 1 : 0);
    if (wholeList) {
        // The failure must not be taken for a missing NetworkManager: the service did answer, and
        // withoutNetworkManager() expects the opposite for the same check.
        QVERIFY(!NetworkManagerBus::isAbsent({failed.at(0).at(0).toInt(), {}}));
        QVERIFY2(failed.at(0).at(1).toString().contains(signature),
                 qPrintable(failed.at(0).at(1).toString()));
    }

    // Dialling the odd profile is the usual "cannot read the entry".
    QSignalSpy errors(&dialUp, &TDialUp::error);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("GetEntryDialParams failed"));
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestDialUp::oddActiveAnswersAreRefused_data()
{
    QTest::addColumn<bool>("wholeList"); // the list is odd, or one connection's properties
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    // QtDBus can send a QList<int> inside a variant only after the type is registered, so this has
    // to come before setProperty() uses these rows.
    qDBusRegisterMetaType<QList<int>>();
    QTest::newRow("list of integers")
        << true << "ActiveConnections" << QVariant::fromValue(QList<int>{1, 2});
    QTest::newRow("list of strings")
        << true << "ActiveConnections" << QVariant(QStringList{"/a", "/b"});
    QTest::newRow("devices of integers")
        << false << "Devices" << QVariant::fromValue(QList<int>{7});
    QTest::newRow("state as a string") << false << "State" << QVariant(QStringLiteral("2"));
}

void TestDialUp::oddActiveAnswersAreRefused()
{
    QFETCH(bool, wholeList);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Airtel")));
    const QString odd = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    // The list of active connections is a property of the manager object, while "Devices" and
    // "State" belong to a single connection; path and interface have to change together.
    m_bus.setProperty(wholeList ? ManagerPath : odd,
                      wholeList ? NetworkManagerBus::Service : NetworkManagerBus::ActiveInterface,
                      property, value);

    TDialUp dialUp(m_bus.connection());
    QSignalSpy listed(&dialUp, &TDialUp::activeConnection);
    QSignalSpy done(&dialUp, &TDialUp::activeConnectionsListed);
    dialUp.getActiveConnections();
    QVERIFY(done.wait());
    // Leaving out one odd connection still counts as a complete listing; false is kept for a list
    // that could not be read at all.
    QCOMPARE(done.at(0).at(0).toBool(), !wholeList);
    QCOMPARE(texts(listed, 3), wholeList ? QStringList() : QStringList{"Airtel"});
}

// 5,000 profiles, the one asked for last: listing and looking it up go on while the window
// keeps running.
void TestDialUp::manyProfilesDoNotBlock()
{
    const QString loopback = m_bus.addProfile(QStringLiteral("lo"), QStringLiteral("loopback"));
    const QString wanted = m_bus.addProfile(QStringLiteral("Movistar"));
    // Repeats one path 4,999 times instead of creating that many objects in the mock. Each item
    // still has to be looked at, and the wanted profile comes up last.
    m_bus.answer(SettingsPath, SettingsInterface, QStringLiteral("ListConnections"), {},
                 QStringLiteral("ao"),
                 QStringLiteral("ret = [dbus.ObjectPath('%1')] * 4999 + [dbus.ObjectPath('%2')]")
                     .arg(loopback, wanted));
    TDialUp dialUp(m_bus.connection());
    QSignalSpy listed(&dialUp, &TDialUp::entriesListed);
    QElapsedTimer call;
    call.start();
    dialUp.getEntries();
    // Covers only the call itself. The work that follows in the event loop is measured by
    // longestStall().
    QVERIFY(call.elapsed() < 100);
    const qint64 stall = longestStall([&] { return !listed.isEmpty(); });
    QCOMPARE(dialUp.entries(), QStringList{"Movistar"});
    QVERIFY2(stall < 500, qPrintable(QString::number(stall)));

    QSignalSpy dialing(&dialUp, &TDialUp::dialing);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    // Dialling looks the name up first, so it has to go through the long list as well before
    // dialing() is sent.
    QVERIFY(longestStall([&] { return !dialing.isEmpty(); }) < 500);
    QTRY_COMPARE(m_bus.activePaths().size(), 1);
}

// A NetworkManager that does not answer: the detector asks once and waits, and nothing
// blocks the thread meanwhile.
void TestDialUp::silentNetworkManagerDoesNotBlock()
{
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")));
    // The text the mock writes to its call log when this property is read; counting such lines
    // gives the number of queries.
    const QString query =
        QStringLiteral("Get /org/freedesktop/NetworkManager org.freedesktop.NetworkManager."
                       "ActiveConnections");
    TOnLineDetect detector(m_bus.connection());
    QSignalSpy changed(&detector, &TOnLineDetect::changed);
    // Over the 1.5 s of silence a detector that asked at every tick would send about 75 queries.
    detector.setInterval(20);
    const int before = m_bus.logged(query);
    // The mock must fall silent before the detector starts, so that the very first query stays
    // unanswered.
    m_bus.pause();
    detector.setActive(true);
    QElapsedTimer waited;
    waited.start();
    const qint64 stall = longestStall([&] { return waited.elapsed() > 1500; });
    // Switched off before the mock resumes. Otherwise the detector would ask again after the late
    // answer and the log would show more than one query.
    detector.setActive(false);
    m_bus.resume();
    QVERIFY2(stall < 300, qPrintable(QString::number(stall)));
    QTRY_COMPARE(changed.size(), 1); // the one answer, once it came
    QTest::qWait(300);
    QCOMPARE(m_bus.logged(query) - before, 1);
}

void TestDialUp::withoutNetworkManager()
{
    m_bus.stopNetworkManager();
    TDialUp dialUp(m_bus.connection());
    QSignalSpy got(&dialUp, &TDialUp::entryGet);
    QSignalSpy failed(&dialUp, &TDialUp::entriesFailed);
    QVERIFY(entries(dialUp).isEmpty());
    QVERIFY(got.isEmpty());
    QCOMPARE(failed.size(), 1);
    // Tells "no NetworkManager" from an answer that could not be read; only the error code goes
    // into the check, with the text left empty.
    QVERIFY(NetworkManagerBus::isAbsent({failed.at(0).at(0).toInt(), {}}));

    QSignalSpy errors(&dialUp, &TDialUp::error);
    QSignalSpy notConnected(&dialUp, &TDialUp::notConnected);
    dialUp.setEntry(QStringLiteral("Movistar"));
    for (TDialUp::DialMode mode : {TDialUp::dmAsync, TDialUp::dmSync}) {
        dialUp.setDialMode(mode);
        dialUp.dial();
        // The spy is not cleared between the modes, so the total goes from 1 to 2: one error for
        // each dial.
        QTRY_COMPARE(errors.size(), mode == TDialUp::dmAsync ? 1 : 2);
    }
    for (const QList<QVariant> &error : errors)
        QCOMPARE(error.at(1).toString(), QStringLiteral("GetEntryDialParams failed"));
    // Even the synchronous dial reports through error() here, because it fails at reading the
    // entry and never gets as far as dialling.
    QVERIFY(notConnected.isEmpty());

    QSignalSpy listed(&dialUp, &TDialUp::activeConnection);
    QSignalSpy done(&dialUp, &TDialUp::activeConnectionsListed);
    dialUp.getActiveConnections();
    QVERIFY(done.wait());
    QCOMPARE(done.at(0).at(0).toBool(), false);
    // With no service to ask, this has to pass quietly. The wait gives any stray signal time to
    // arrive.
    dialUp.hangUpAll();
    QTest::qWait(100);
    QVERIFY(listed.isEmpty());

    TOnLineDetect detector(m_bus.connection());
    QSignalSpy changed(&detector, &TOnLineDetect::changed);
    // Asks once without starting the timer. A query that fails leaves the count at 0, so no change
    // is sent.
    detector.poll();
    QTest::qWait(200);
    QVERIFY(changed.isEmpty());
    QVERIFY(!detector.onLine());
}

// The guiless main creates a QCoreApplication, which gives the tests an event loop without needing
// a display.
QTEST_GUILESS_MAIN(TestDialUp)
#include "tst_dialup.moc"
