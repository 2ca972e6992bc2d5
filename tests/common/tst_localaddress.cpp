/*
 * Checks which address is offered to other machines. choose() and lanAddresses() work on the lists
 * they are given, so hand-made interfaces cover cases such as an unresolved name or a machine with
 * only loopback. upInterfaces() reads the real system, and its result is compared with what Qt
 * reports for the same machine.
 */
#include "common/LocalAddress.h"

#include <QNetworkInterface>
#include <QTest>

// QTest stores table columns by metatype, so the list type must be declared before addColumn and
// QFETCH use it.
Q_DECLARE_METATYPE(QList<LocalAddress::Interface>)

// Which of the machine's addresses the others are told to use.
class TestLocalAddress : public QObject
{
    Q_OBJECT

private:
    // The fields are, in order, the name, the loopback flag, the IPv4 addresses and the IPv6
    // addresses.
    static LocalAddress::Interface lo()
    {
        return {QStringLiteral("lo"), true, {QStringLiteral("127.0.0.1")}, {QStringLiteral("::1")}};
    }
    // Each of these interfaces also carries an IPv6 address that no row expects, so choosing it
    // would fail the test.
    static LocalAddress::Interface lan(const QString &name, const QStringList &ipv4)
    {
        return {name, false, ipv4, {QStringLiteral("fe80::2")}};
    }

private slots:
    void choice_data()
    {
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<QList<LocalAddress::Interface>>("interfaces");
        QTest::addColumn<QString>("chosen");
        const QList<LocalAddress::Interface> network{lo(), lan("eth0", {"10.0.0.9"})};
        QTest::newRow("name maps to the network: its last IPv4")
            << QStringList{"192.168.1.5", "10.0.0.7", "fe80::1"} << network << "10.0.0.7";
        QTest::newRow("name maps to loopback: the first LAN address")
            << QStringList{"127.0.1.1"}
            << QList<LocalAddress::Interface>{lo(), lan("eth0", {"192.168.1.5"}),
                                              lan("wlan0", {"10.0.0.9"})}
            << "192.168.1.5";
        QTest::newRow("IPv6 only beside loopback")
            << QStringList{"fe80::1", "127.0.1.1"}
            << QList<LocalAddress::Interface>{lo(), lan("eth0", {})} << "127.0.1.1";
        QTest::newRow("name does not resolve")
            << QStringList{} << QList<LocalAddress::Interface>{lo(), lan("eth0", {"172.16.0.3"})}
            << "172.16.0.3";
        QTest::newRow("nothing but loopback")
            << QStringList{} << QList<LocalAddress::Interface>{lo()} << "127.0.0.1";
        QTest::newRow("nothing at all") << QStringList{} << QList<LocalAddress::Interface>{} << "";
    }
    void choice()
    {
        QFETCH(QStringList, resolved);
        QFETCH(QList<LocalAddress::Interface>, interfaces);
        QTEST(LocalAddress::choose(resolved, interfaces), "chosen");
    }

    // The room code lists what others on the network can type: no loopback, nothing twice.
    void lanAddressesLeaveOutLoopback()
    {
        LocalAddress::Interface odd = lan("tun0", {"127.0.0.5", "10.8.0.2"});
        const QList<LocalAddress::Interface> interfaces{
            lo(), lan("eth0", {"192.168.1.5", "192.168.1.6"}), odd, lan("br0", {"192.168.1.5"})};
        QCOMPARE(LocalAddress::lanAddresses(interfaces),
                 (QStringList{"192.168.1.5", "192.168.1.6", "10.8.0.2"}));
        QVERIFY(LocalAddress::isLoopback("127.255.0.1"));
        QVERIFY(!LocalAddress::isLoopback("128.0.0.1"));
        QVERIFY(!LocalAddress::isLoopback("no es una dirección"));
    }

    // What the system lists agrees with Qt's own view of the interfaces that are up.
    void upInterfacesAsTheSystemHasThem()
    {
        const QList<LocalAddress::Interface> ours = LocalAddress::upInterfaces();
        QVERIFY(!ours.isEmpty());
        for (const QNetworkInterface &theirs : QNetworkInterface::allInterfaces()) {
            const bool up = theirs.flags().testFlag(QNetworkInterface::IsUp);
            const auto found = std::find_if(ours.begin(), ours.end(),
                                            [&](const auto &i) { return i.name == theirs.name(); });
            // This works both ways: an interface that is up must be in the list, and one that is
            // down must not. After it, found can only be the end iterator when up is false, and
            // the next check leaves before it is read.
            QCOMPARE(found != ours.end(), up);
            if (!up)
                continue;
            QCOMPARE(found->loopback, theirs.flags().testFlag(QNetworkInterface::IsLoopBack));
            QStringList ipv4;
            // The addresses must match in order as well as in content, because the choice depends
            // on which comes first.
            for (const QNetworkAddressEntry &entry : theirs.addressEntries()) {
                if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    ipv4.append(entry.ip().toString());
            }
            QCOMPARE(found->ipv4, ipv4);
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalAddress)
#include "tst_localaddress.moc"
