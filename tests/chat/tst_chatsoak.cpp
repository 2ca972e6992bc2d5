#include "RawPeer.h"

#include "chat/ChatServer.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

// Many participants joining and leaving for a while as lines flow: the host keeps relaying and
// keeps nothing of the departed connections.
class ChatSoakTest : public QObject
{
    Q_OBJECT

    struct Slot
    {
        QString address;
        QByteArray nick;
        std::unique_ptr<RawPeer> peer;
    };

    static int soakSeconds()
    {
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("KVX_SOAK_SECONDS", &ok);
        return ok && seconds > 0 ? seconds : 30;
    }

    // Opens a slot's connections without waiting: main first, nick when main is up, nick text
    // once the nick channel is up, as a participant does.
    static void start(Slot &slot, quint16 port)
    {
        slot.peer = std::make_unique<RawPeer>(slot.address);
        RawPeer *peer = slot.peer.get();
        const QByteArray nick = slot.nick;
        QObject::connect(&peer->main, &QTcpSocket::connected, &peer->nick, [peer, port] {
            peer->nick.bind(QHostAddress(peer->main.localAddress()));
            peer->nick.connectToHost(QHostAddress::LocalHost, port + 1);
        });
        QObject::connect(&peer->nick, &QTcpSocket::connected, &peer->nick,
                         [peer, nick] { peer->registerNick(nick); });
        peer->main.bind(QHostAddress(slot.address));
        peer->main.connectToHost(QHostAddress::LocalHost, port);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void joinAndLeaveWhileLinesFlow()
    {
        ChatServer server;
        const quint16 port = startOnFreePorts(server);
        QVERIFY(port != 0);

        auto talker = std::make_unique<RawPeer>("127.0.2.1");
        QVERIFY(talker->join(port));
        talker->registerNick("talker");
        QTimer lines;
        int sent = 0;
        QElapsedTimer sinceLine;
        qint64 longestGap = 0; // the host's loop never stalls for long
        sinceLine.start();
        QObject::connect(&lines, &QTimer::timeout, &lines, [&] {
            longestGap = std::max(longestGap, sinceLine.restart());
            talker->say("linea " + QByteArray::number(++sent));
        });
        lines.start(50);

        std::vector<Slot> seats(200);
        for (int i = 0; i < int(seats.size()); ++i) {
            seats[i].address = QStringLiteral("127.0.1.%1").arg(i + 1);
            seats[i].nick = "p" + QByteArray::number(i);
        }
        QTimer churn;
        QRandomGenerator random(20021);
        int cycles = 0;
        QObject::connect(&churn, &QTimer::timeout, &churn, [&] {
            for (int k = 0; k < 10; ++k) {
                Slot &slot = seats[random.bounded(int(seats.size()))];
                if (!slot.peer) {
                    start(slot, port);
                    ++cycles;
                } else if (random.bounded(3) == 0) {
                    slot.peer->say("hola");
                } else {
                    if (random.bounded(2) == 0)
                        slot.peer->main.abort(); // some leave abruptly
                    else
                        slot.peer->main.close();
                    slot.peer->nick.close();
                    slot.peer.reset();
                }
            }
        });
        churn.start(20);

        QElapsedTimer running;
        running.start();
        while (running.elapsed() < soakSeconds() * 1000) {
            QTest::qWait(500);
            QVERIFY(server.isHosting());
        }
        churn.stop();
        lines.stop();
        QVERIFY2(cycles > soakSeconds() * 20, qPrintable(QString::number(cycles)));

        qInfo("%d joins, %d lines relayed to up to %d participants, longest stall %lld ms", cycles,
              sent, int(seats.size()) + 1, longestGap);
        QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
        QTest::qWait(200);
        talker->mainBytes.clear();
        talker->say("fin");
        QTRY_VERIFY_WITH_TIMEOUT(talker->mainBytes.contains("<talker>: fin"), 5000);

        for (Slot &slot : seats)
            slot.peer.reset();
        talker.reset();
        QTRY_COMPARE_WITH_TIMEOUT(server.mainConnectionCount(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.nickConnectionCount(), 0, 10000);
        server.refresh();
        QVERIFY(server.conctaos().isEmpty());
        QVERIFY(server.ipconn().entries().isEmpty());
        QTRY_COMPARE(server.findChildren<QTcpSocket *>().size(), 0); // all deleted
    }
};

QTEST_GUILESS_MAIN(ChatSoakTest)
#include "tst_chatsoak.moc"
