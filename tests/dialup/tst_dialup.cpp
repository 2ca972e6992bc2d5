#include "PrivateNetworkBus.h"

#include "dialup/DialStates.h"
#include "dialup/TDialUp.h"
#include "dialup/TOnLineDetect.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The dial-up component and the online detector against NetworkManager's double.
class TestDialUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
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

    void withoutNetworkManager(); // stops the double: keep last

private:
    static QStringList texts(const QSignalSpy &spy, int column);
    /// Entry names of the active connections, in NetworkManager's order.
    QStringList activeNames();

    PrivateNetworkBus m_bus;
};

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
    lister.getActiveConnections();
    return texts(listed, 3);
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
    for (const QString &id :
         {QStringLiteral("Movistar"), QStringLiteral("Airtel"), QStringLiteral("Jazztel")})
        m_bus.addProfile(id);
    m_bus.addProfile(QStringLiteral("lo"), QStringLiteral("loopback"));
    m_bus.addProfile(QStringLiteral("Oficina"), QStringLiteral("802-3-ethernet"));

    TDialUp dialUp(m_bus.connection());
    QSignalSpy got(&dialUp, &TDialUp::entryGet);
    dialUp.getEntries();

    const QStringList expected{QStringLiteral("Movistar"), QStringLiteral("Airtel"),
                               QStringLiteral("Jazztel"), QStringLiteral("Oficina")};
    QCOMPARE(dialUp.entries(), expected);
    QCOMPARE(texts(got, 0), expected);

    // A second listing replaces the first.
    dialUp.getEntries();
    QCOMPARE(dialUp.entries(), expected);
}

void TestDialUp::entriesStopAtAHundred()
{
    for (int i = 0; i < 103; ++i)
        m_bus.addProfile(QStringLiteral("Perfil %1").arg(i));
    TDialUp dialUp(m_bus.connection());
    dialUp.getEntries();
    QCOMPARE(dialUp.entries().size(), 100);
    QCOMPARE(dialUp.entries().constLast(), QStringLiteral("Perfil 99"));
}

void TestDialUp::asyncDialReportsStateTexts()
{
    m_bus.addProfile(QStringLiteral("Movistar"));
    m_bus.makeActivationSlow();
    TDialUp dialUp(m_bus.connection());
    QSignalSpy dialing(&dialUp, &TDialUp::dialing);
    QSignalSpy events(&dialUp, &TDialUp::asyncEvent);
    dialUp.setDialMode(TDialUp::dmAsync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QCOMPARE(dialing.size(), 1);
    QVERIFY(events.isEmpty()); // returns before NetworkManager answered

    QTRY_COMPARE(events.size(), 1);
    const QString active = m_bus.activePaths().value(0);
    QVERIFY(!active.isEmpty());
    uint previous = 30;
    for (uint device : {40u, 50u, 60u, 70u, 80u}) {
        m_bus.emitDeviceState(device, previous, 0);
        previous = device;
    }
    QTRY_COMPARE(events.size(), 6);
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
    QCOMPARE(states, (QList<int>{0, 1, 2, 5, 10, 18, 8192}));

    // After the connection is up the dial reports nothing more.
    m_bus.emitDeviceState(110, 100, 39);
    QTest::qWait(200);
    QCOMPARE(events.size(), 7);
}

void TestDialUp::asyncDialFailureShowsTheReason_data()
{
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
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QTRY_COMPARE(events.size(), 1);

    if (fromDevice)
        m_bus.emitDeviceState(120, 50, uint(reason));
    else
        m_bus.emitActiveState(m_bus.activePaths().value(0), 4, uint(reason));
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events.at(1).at(0).toInt(), int(DialStates::Disconnected));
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
    QVERIFY(errors.at(0).at(0).toInt() != 0);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("No hay módem"));
    QTest::qWait(100);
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
    m_bus.addActive(m_bus.addProfile(QStringLiteral("Oficina")));
    TDialUp dialUp(m_bus.connection());
    dialUp.setDialMode(TDialUp::dmSync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QCOMPARE(activeNames(), (QStringList{"Oficina", "Movistar"}));

    // Only its own earlier connection is hung up.
    dialUp.setEntry(QStringLiteral("Airtel"));
    dialUp.dial();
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
    QTimer::singleShot(300, this, [&] {
        stillDialling = dialUp.isDialling() && m_bus.activePaths().size() == 1;
        dialUp.dial(); // ignored while the first one waits
        m_bus.emitDeviceState(120, 50, 26);
    });
    dialUp.dial();
    QVERIFY(stillDialling);
    QCOMPARE(dialing.size(), 1);
    QCOMPARE(connected.size(), 0);
    QCOMPARE(notConnected.size(), 1);
    QCOMPARE(notConnected.at(0).at(0).toInt(), 26);
    QCOMPARE(notConnected.at(0).at(1).toString(), QStringLiteral("El marcado tardó demasiado"));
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
    m_bus.addProfile(QStringLiteral("Airtel"));
    if (exists)
        m_bus.breakProfile(m_bus.addProfile(QStringLiteral("Movistar")));
    TDialUp dialUp(m_bus.connection());
    QSignalSpy errors(&dialUp, &TDialUp::error);
    QSignalSpy dialing(&dialUp, &TDialUp::dialing);
    dialUp.setDialMode(sync ? TDialUp::dmSync : TDialUp::dmAsync);
    dialUp.setEntry(QStringLiteral("Movistar"));
    dialUp.dial();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.at(0).at(0).toInt() != 0);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("GetEntryDialParams failed"));
    QVERIFY(dialing.isEmpty());
    QVERIFY(m_bus.activePaths().isEmpty());
}

void TestDialUp::listsAndHangsUpActiveConnections()
{
    const QString up = m_bus.addActive(m_bus.addProfile(QStringLiteral("Movistar")), 2);
    const QString coming = m_bus.addActive(m_bus.addProfile(QStringLiteral("Airtel")), 1);
    m_bus.addActive(m_bus.addProfile(QStringLiteral("lo"), QStringLiteral("loopback")), 2);
    TDialUp dialUp(m_bus.connection());
    QSignalSpy listed(&dialUp, &TDialUp::activeConnection);
    QVERIFY(dialUp.getActiveConnections());
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed.at(0),
             (QList<QVariant>{up, 8192, QStringLiteral("Conectado :P"), QStringLiteral("Movistar"),
                              QStringLiteral("ethernet"), QStringLiteral("ppp0")}));
    // The mock leaves the shared device activated, so the second one reads as logging on.
    QCOMPARE(listed.at(1).at(0).toString(), coming);
    QCOMPARE(listed.at(1).at(3).toString(), QStringLiteral("Airtel"));

    dialUp.hangUp(up);
    QVERIFY(!m_bus.activePaths().contains(up));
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
    QCOMPARE(m_bus.activePaths(), QStringList{loopback});
}

void TestDialUp::detectorCountsConnectionsThatAreUp()
{
    const QString profile = m_bus.addProfile(QStringLiteral("Movistar"));
    const QString first = m_bus.addActive(profile);
    TOnLineDetect detector(m_bus.connection());
    QCOMPARE(detector.interval(), 250);
    QSignalSpy changed(&detector, &TOnLineDetect::changed);
    QVERIFY(!detector.onLine());
    detector.setActive(true);
    QTRY_COMPARE(changed.size(), 1); // at start the previous count is 0
    QVERIFY(detector.onLine());

    const QString activating = m_bus.addActive(profile, 1);
    QTest::qWait(600);
    QCOMPARE(changed.size(), 1);
    m_bus.setActiveState(activating, 2);
    QTRY_COMPARE(changed.size(), 2); // one to two is a change too
    QCOMPARE(detector.count(), 2);

    m_bus.removeActive(first);
    QTRY_COMPARE(changed.size(), 3);
    QVERIFY(detector.onLine());
    m_bus.removeActive(activating);
    QTRY_COMPARE(changed.size(), 4);
    QVERIFY(!detector.onLine());
    QTest::qWait(600);
    QCOMPARE(changed.size(), 4);
}

void TestDialUp::withoutNetworkManager()
{
    m_bus.stopNetworkManager();
    TDialUp dialUp(m_bus.connection());
    QSignalSpy got(&dialUp, &TDialUp::entryGet);
    dialUp.getEntries();
    QVERIFY(dialUp.entries().isEmpty());
    QVERIFY(got.isEmpty());

    QSignalSpy errors(&dialUp, &TDialUp::error);
    QSignalSpy notConnected(&dialUp, &TDialUp::notConnected);
    dialUp.setEntry(QStringLiteral("Movistar"));
    for (TDialUp::DialMode mode : {TDialUp::dmAsync, TDialUp::dmSync}) {
        dialUp.setDialMode(mode);
        dialUp.dial();
    }
    QCOMPARE(errors.size(), 2);
    for (const QList<QVariant> &error : errors)
        QCOMPARE(error.at(1).toString(), QStringLiteral("GetEntryDialParams failed"));
    QVERIFY(notConnected.isEmpty());

    QSignalSpy listed(&dialUp, &TDialUp::activeConnection);
    QVERIFY(!dialUp.getActiveConnections());
    dialUp.hangUpAll();
    QVERIFY(listed.isEmpty());

    TOnLineDetect detector(m_bus.connection());
    QSignalSpy changed(&detector, &TOnLineDetect::changed);
    detector.poll();
    QVERIFY(changed.isEmpty());
    QVERIFY(!detector.onLine());
}

QTEST_GUILESS_MAIN(TestDialUp)
#include "tst_dialup.moc"
