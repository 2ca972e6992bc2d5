/*
 * Runs a chat host and its clients in one process and on one event loop, driven by timers, so a
 * stall on either side shows up as a late tick. One timer makes two steady peers send lines,
 * another picks random seats to fill, speak from or empty, and a third measures the gaps between
 * its own ticks. Socket and memory baselines are taken before the first peer connects. Peaks are
 * gathered during the churn and checked once the timers stop, then the peers are destroyed and the
 * host must return to its starting state.
 */
#include "RawPeer.h"

#include "chat/ChatServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

// Many participants joining and leaving for a while as lines flow, among them hostile peers:
// idle connections, nick connections alone, nicks that would break the lists, and readers that
// never read. The host keeps relaying without a noticeable pause, within bounded memory, and
// keeps nothing of the departed connections.
class ChatSoakTest : public QObject
{
    Q_OBJECT

    enum class Kind { Participant, NonReader, IdleMain, NickOnly, BadNick };

    // One client slot, reused through the run: kind, address and nick stay fixed, while peer is
    // null whenever the seat is empty.
    struct Seat
    {
        Kind kind = Kind::Participant;
        QString address;
        QByteArray nick;
        std::unique_ptr<RawPeer> peer;
    };

    // Falls back to 30 when the variable is unset, not a number, zero or negative.
    static int soakSeconds()
    {
        bool ok = false;
        const int seconds = qEnvironmentVariableIntValue("KVX_SOAK_SECONDS", &ok);
        return ok && seconds > 0 ? seconds : 30;
    }

    // Returns 0 if the status file cannot be opened or has no such line. For "VmRSS:    5120 kB",
    // dropping the six-character label, trimming and splitting at the space leaves 5120.
    static qint64 residentKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    static qsizetype openSockets()
    {
        // A socket's entry links to a target such as "socket:[1234]", which is no real path, so
        // QDir::System is needed to list these broken links. Qt returns the target as an absolute
        // path, hence contains() below rather than a prefix test.
        const QFileInfoList open =
            QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System);
        return std::count_if(open.begin(), open.end(), [](const QFileInfo &fd) {
            return fd.symLinkTarget().contains(QLatin1String("socket:"));
        });
    }

    // Opens a seat's connections without waiting, as its kind does: a participant opens main,
    // then nick when main is up, and sends its nick once the nick channel is up.
    static void start(Seat &seat, quint16 port)
    {
        seat.peer = std::make_unique<RawPeer>(seat.address);
        RawPeer *peer = seat.peer.get();
        const QHostAddress address(seat.address);
        if (seat.kind == Kind::NonReader) {
            // Qt stops reading once this is full, so the kernel's buffers fill and then the
            // host's queue.
            peer->main.setReadBufferSize(1);
            // Cuts every signal connection of main, so no slot drains it any more. It must come
            // before the connected handler is attached below, or that handler would be lost too.
            peer->main.disconnect();
        }
        if (seat.kind == Kind::NickOnly) {
            QObject::connect(&peer->nick, &QTcpSocket::connected, &peer->nick,
                             [peer] { peer->registerNick("solo"); });
            peer->nick.bind(address);
            peer->nick.connectToHost(QHostAddress::LocalHost, port + 1);
            return;
        }
        if (seat.kind != Kind::IdleMain) {
            // The lambdas hold a raw pointer to the peer. Their context object is the peer's own
            // nick socket, so the connections end with the peer and cannot fire after the seat is
            // emptied.
            QObject::connect(&peer->main, &QTcpSocket::connected, &peer->nick, [peer, port] {
                // Both channels of a peer leave from the same loopback address, the one its seat
                // owns.
                peer->nick.bind(QHostAddress(peer->main.localAddress()));
                peer->nick.connectToHost(QHostAddress::LocalHost, port + 1);
            });
            const QByteArray nick = seat.kind == Kind::BadNick ? "mal=" + seat.nick : seat.nick;
            QObject::connect(&peer->nick, &QTcpSocket::connected, &peer->nick,
                             [peer, nick] { peer->registerNick(nick); });
        }
        peer->main.bind(address);
        peer->main.connectToHost(QHostAddress::LocalHost, port);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void joinAndLeaveWhileLinesFlow()
    {
        ChatServer server;
        server.setRegistrationTimeout(2000);
        const quint16 port = startOnFreePorts(server);
        QVERIFY(port != 0);
        // Taken with the host already started and no peer yet, so the later differences come from
        // the run itself.
        const qint64 memoryBefore = residentKb();
        const qsizetype socketsBefore = openSockets();

        auto talker = std::make_unique<RawPeer>("127.0.2.1");
        QVERIFY(talker->join(port));
        talker->registerNick("talker");
        auto shouter = std::make_unique<RawPeer>("127.0.2.2");
        QVERIFY(shouter->join(port));
        shouter->registerNick("shouter");
        QTimer lines;
        int sent = 0;
        const QByteArray longLine(4000, 'g');
        QObject::connect(&lines, &QTimer::timeout, &lines, [&] {
            talker->say("linea " + QByteArray::number(++sent));
            // Received text is thrown away on each tick, or the test's own buffers would grow and
            // be counted as memory growth.
            talker->mainBytes.clear();
            if (sent % 2 == 0)
                shouter->say(longLine);
            shouter->mainBytes.clear();
        });
        lines.start(50);

        // The longest time the event loop, which the host shares, was kept from a 10 ms tick.
        QElapsedTimer sinceTick;
        qint64 longestPause = 0;
        QTimer tick;
        // restart() returns the time since the last tick, so a gap of 35 ms counts as a 25 ms
        // pause.
        QObject::connect(&tick, &QTimer::timeout, &tick,
                         [&] { longestPause = std::max(longestPause, sinceTick.restart() - 10); });

        std::vector<Seat> seats(240);
        for (int i = 0; i < int(seats.size()); ++i) {
            const Kind kinds[] = {Kind::NonReader, Kind::IdleMain, Kind::NickOnly, Kind::BadNick};
            // The first 200 seats are participants and the last 40 cycle through the four other
            // kinds, ten of each: seat 200 is a NonReader, 203 a BadNick that sends "mal=p203".
            seats[i].kind = i < 200 ? Kind::Participant : kinds[i % 4];
            seats[i].address = QStringLiteral("127.0.1.%1").arg(i + 1);
            seats[i].nick = "p" + QByteArray::number(i);
        }
        QTimer churn;
        // A fixed seed gives the same sequence of random choices in each run, though timing still
        // varies.
        QRandomGenerator random(20021);
        int cycles = 0;
        qint64 memoryPeak = 0;
        qint64 queuedPeak = 0;
        QObject::connect(&churn, &QTimer::timeout, &churn, [&] {
            for (int k = 0; k < 10; ++k) {
                Seat &seat = seats[random.bounded(int(seats.size()))];
                // An empty seat is always filled; an occupied one speaks one time in three and
                // otherwise leaves.
                if (!seat.peer) {
                    start(seat, port);
                    ++cycles;
                } else if (random.bounded(3) == 0) {
                    seat.peer->say("hola");
                    if (seat.kind != Kind::NonReader)
                        seat.peer->mainBytes.clear();
                } else {
                    if (random.bounded(2) == 0)
                        seat.peer->main.abort(); // some leave abruptly
                    else
                        seat.peer->main.close();
                    seat.peer->nick.close();
                    seat.peer.reset();
                }
            }
            queuedPeak = std::max(queuedPeak, server.queuedBytes());
            memoryPeak = std::max(memoryPeak, residentKb());
        });
        churn.start(20);
        // Must start before tick does, since restart() on a timer never started has no defined
        // result.
        sinceTick.start();
        tick.start(10);

        QElapsedTimer running;
        running.start();
        while (running.elapsed() < soakSeconds() * 1000) {
            // qWait runs the event loop, so the timers, the host and the peers all make progress
            // here.
            QTest::qWait(500);
            QVERIFY(server.isHosting());
        }
        churn.stop();
        lines.stop();
        tick.stop();
        // Guards against a run that churned too little to prove anything. Ten picks every 20 ms,
        // with about two fifths of the seats empty, give some 200 joins a second, so the floor of
        // 20 leaves room for a slow machine.
        QVERIFY2(cycles > soakSeconds() * 20, qPrintable(QString::number(cycles)));

        qInfo("%d joins, %d lines relayed to up to %d peers, longest pause %lld ms, "
              "memory %lld KB more at the peak, at most %lld KB waiting in the host",
              cycles, sent, int(seats.size()) + 2, longestPause, memoryPeak - memoryBefore,
              queuedPeak / 1024);
        QVERIFY2(longestPause <= 250, qPrintable(QString::number(longestPause)));
        QVERIFY(queuedPeak <= ChatServer::queueBudgetBytes + ChatServer::maxPendingBytes);
        // Both values are in KB, so the limit is 200 MB.
        if (residentMemoryIsMeaningful)
            QVERIFY2(memoryPeak - memoryBefore < 200 * 1024,
                     qPrintable(QString::number(memoryPeak - memoryBefore)));
        // Lets lines already on their way arrive first. With the lines timer stopped, nothing
        // clears mainBytes after the next step, so the reply stays there to be found, showing the
        // host still relays after the churn.
        QTest::qWait(200);
        talker->mainBytes.clear();
        talker->say("fin");
        QTRY_VERIFY_WITH_TIMEOUT(talker->mainBytes.contains("<talker>: fin"), 5000);

        for (Seat &seat : seats)
            seat.peer.reset();
        talker.reset();
        shouter.reset();
        // The host learns of the closed connections through the event loop, so these counts are
        // polled; the plain checks after them rely on both having reached zero.
        QTRY_COMPARE_WITH_TIMEOUT(server.mainConnectionCount(), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.nickConnectionCount(), 0, 10000);
        QVERIFY(server.conctaos().isEmpty());
        QCOMPARE(server.queuedBytes(), 0);
        // One nick at most for each address that may hold one, whatever and however often the
        // others sent.
        const auto mayHoldANick =
            2 + std::count_if(seats.begin(), seats.end(), [](const Seat &s) {
                return s.kind == Kind::Participant || s.kind == Kind::NonReader;
            });
        QVERIFY2(server.nicks().size() <= mayHoldANick,
                 qPrintable(QString::number(server.nicks().size())));
        QTRY_COMPARE(openSockets(), socketsBefore); // every connection closed, both ends
    }
};

// Runs the test on a QCoreApplication, with no display needed.
QTEST_GUILESS_MAIN(ChatSoakTest)
#include "tst_chatsoak.moc"
