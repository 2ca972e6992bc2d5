/*
 * Runs a real ChatServer on loopback and talks to it through raw sockets, next to some direct
 * checks of the protocol texts, the reading rule, the nick directory and the lag counter. A
 * participant is a pair of connections: lines go through the server's port, nicks and participant
 * lists through the port above it. The server tells participants apart by address, so each test
 * peer takes its own 127.x address, while the host's own participant is known by its local ports.
 * init() gives each test row a new server, which works in the test's own thread and so advances
 * only while the test waits in the event loop. That is why the helpers and checks wait for a state
 * instead of reading it at once.
 */
#include "RawPeer.h"
#include "ScriptedPrompter.h"

#include "chat/ChatMessageReader.h"
#include "chat/ChatProtocol.h"
#include "chat/ChatServer.h"
#include "chat/LagText.h"
#include "chat/NickDirectory.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// Runs something while the question is open, as the user would take a while to answer, then
// answers Yes.
class AnsweringPrompter : public ScriptedPrompter
{
public:
    explicit AnsweringPrompter(std::function<void()> meanwhile) : m_meanwhile(std::move(meanwhile))
    {}
    bool askYesNo(const QString &text) override
    {
        questions.append(text);
        // The callback may run the event loop, so the server can see participants leave while the
        // call that asked the question is still on the stack.
        m_meanwhile();
        return true;
    }

private:
    std::function<void()> m_meanwhile;
};

class ChatServerTest : public QObject
{
    Q_OBJECT

private:
    // Connects a peer from `address` and waits until the server has both of its connections.
    std::unique_ptr<RawPeer> join(const QString &address)
    {
        // The main connection is opened and waited for before the nick one, so the server already
        // knows it when the nick connection from the same address arrives. The counts are taken
        // beforehand and compared with one more, which lets this work with other participants
        // present. A null result means that a step failed or timed out.
        auto peer = std::make_unique<RawPeer>(address);
        const int mains = m_server->mainConnectionCount();
        const int nicks = m_server->nickConnectionCount();
        if (!peer->open(peer->main, m_port))
            return nullptr;
        if (!QTest::qWaitFor([&] { return m_server->mainConnectionCount() == mains + 1; }))
            return nullptr;
        if (!peer->open(peer->nick, m_port + 1))
            return nullptr;
        if (!QTest::qWaitFor([&] { return m_server->nickConnectionCount() == nicks + 1; }))
            return nullptr;
        return peer;
    }
    std::unique_ptr<RawPeer> joinAs(const QString &address, const QByteArray &nick)
    {
        auto peer = join(address);
        if (!peer)
            return nullptr;
        peer->registerNick(nick);
        // The directory has to show exactly this nick for the address, so a refused or shortened
        // nick ends in a timeout and a null result.
        if (!QTest::qWaitFor([&] { return m_server->nickOf(address) == Cp1252::decode(nick); }))
            return nullptr;
        return peer;
    }
    // A main connection from `address` by hand, read only when the test says so. Its receive
    // window is small, so the host soon has to queue what it sends there; small segments keep
    // the host's kernel from holding much for it either.
    int slowMain(const QString &address, bool smallSegments = false)
    {
        // The caller owns the returned descriptor and closes it; on failure it is already closed
        // and -1 comes back. It is an ordinary blocking socket, so readers pass MSG_DONTWAIT or
        // set O_NONBLOCK.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Buffer and segment size are set before connect, because the handshake is where TCP
        // announces the window scale and the largest segment to the other side.
        const int window = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        const int segment = 1024;
        if (smallSegments)
            ::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
        // The port stays 0, so the kernel picks one; the address alone decides which participant
        // the server takes this for.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, qPrintable(address), &local.sin_addr);
        sockaddr_in host{};
        host.sin_family = AF_INET;
        host.sin_port = htons(m_port);
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr *>(&host), sizeof host) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // Everything `fd` receives until the host closes it; false if it does not within 10 s.
    static bool readToTheEnd(int fd, QByteArray &into)
    {
        return QTest::qWaitFor(
            [&] {
                char buffer[65536];
                ssize_t n;
                // MSG_DONTWAIT returns -1 when nothing is pending, which ends the loop and lets
                // qWaitFor run the event loop, so that the server can send more.
                while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                    into.append(buffer, n);
                // Zero comes from an orderly close alone. A reset gives -1 like an empty socket,
                // so it ends in the timeout and a false result.
                return n == 0;
            },
            10000);
    }

    // The host's own participant: known to the server by the ports it connects from.
    std::unique_ptr<RawPeer> joinOwn(const QByteArray &nick)
    {
        auto peer = std::make_unique<RawPeer>("127.0.0.1");
        // The local ports must be fixed before connecting: the server has to be told them first,
        // or it would meet the connection as that of an ordinary participant from 127.0.0.1.
        if (!peer->bindBoth())
            return nullptr;
        m_server->setOwnClientPorts(peer->main.localPort(), peer->nick.localPort());
        const int mains = m_server->mainConnectionCount();
        if (!peer->open(peer->main, m_port) ||
            !QTest::qWaitFor([&] { return m_server->mainConnectionCount() == mains + 1; }) ||
            !peer->open(peer->nick, m_port + 1))
            return nullptr;
        peer->registerNick(nick);
        if (!QTest::qWaitFor([&] { return m_server->ownNick() == Cp1252::decode(nick); }))
            return nullptr;
        return peer;
    }
    static void leave(RawPeer &peer)
    {
        peer.main.close();
        peer.nick.close();
    }

    std::unique_ptr<ChatServer> m_server;
    // Where lines go; nicks and lists use m_port + 1. It is 0 until init() has started the server,
    // and init() fails the test if it stays so.
    quint16 m_port = 0;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void init()
    {
        m_server = std::make_unique<ChatServer>();
        m_port = startOnFreePorts(*m_server);
        QVERIFY(m_port != 0);
        QVERIFY(m_server->isHosting());
    }
    // QtTest calls this after each row, failed ones included, so no server or connection list
    // carries over into the next init().
    void cleanup() { m_server.reset(); }

    void protocolTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // The picture number is padded to three digits, 7 to "007". The fixed width is what lets a
        // nick follow it directly.
        QTest::newRow("emoticon 7") << ChatProtocol::emoticonCommand(7) << "/motic007";
        QTest::newRow("emoticon 54") << ChatProtocol::emoticonCommand(54) << "/motic054";
        QTest::newRow("relayed line") << ChatProtocol::relayed("ana", "hola") << "<ana>: hola";
        QTest::newRow("relayed line without nick")
            << ChatProtocol::relayed("", "hola") << "<>: hola";
        // An emoticon carries its sender behind the number instead of in front as "<ana>: ", so a
        // receiver can still recognise the command by its start.
        QTest::newRow("relayed emoticon")
            << ChatProtocol::relayed("ana", "/motic007") << "/motic007ana";
        QTest::newRow("list") << ChatProtocol::participantList({"ana", "luis"})
                              << "ana\r\nluis\r\n";
        QTest::newRow("empty list") << ChatProtocol::participantList({}) << "";
        // Each name in a list ends in CR LF, the last one too; reading it back must not turn that
        // final break into an empty name.
        QTest::newRow("list read back")
            << ChatProtocol::readParticipantList("ana\r\nluis\r\n").join('|') << "ana|luis";
    }
    void protocolTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void readingRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("nick");
        using K = ChatMessageReader::Kind;
        // Six characters of command, three of number, and the rest is the nick: "/motic007luis"
        // gives picture 7 and "luis".
        QTest::newRow("emoticon") << "/motic007luis" << int(K::Emoticon) << 7 << "luis";
        QTest::newRow("emoticon without nick") << "/motic066" << int(K::Emoticon) << 66 << "";
        // 66 is still a picture and 67 is not. A number that cannot be used gives -1, but the text
        // remains an emoticon and the nick behind it is still read.
        QTest::newRow("emoticon out of range") << "/motic067x" << int(K::Emoticon) << -1 << "x";
        QTest::newRow("emoticon not digits") << "/motic0a1x" << int(K::Emoticon) << -1 << "x";
        // One character where three are needed: there is no number and nothing left for a nick.
        QTest::newRow("emoticon cut short") << "/motic1" << int(K::Emoticon) << -1 << "";
        QTest::newRow("own echo") << "<ana>: hola" << int(K::OwnEcho) << -1 << "";
        QTest::newRow("other nick") << "<luis>: hola" << int(K::Line) << -1 << "";
        // The own nick has to match up to the closing "<ana>", in the same letter case. Matching
        // its beginning alone would take anabel's lines for an echo of ana's.
        QTest::newRow("nick that extends own") << "<anabel>: hola" << int(K::Line) << -1 << "";
        QTest::newRow("own nick other case") << "<ANA>: hola" << int(K::Line) << -1 << "";
        QTest::newRow("kick notice") << ChatProtocol::kickNotice() << int(K::Line) << -1 << "";
    }
    void readingRule()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const ChatMessageReader::Message message = ChatMessageReader("ana").read(text);
        QCOMPARE(int(message.kind), kind);
        QCOMPARE(message.text, text);
        // For other kinds the picture and nick columns are fillers and are not compared. Kind and
        // unchanged text are checked for all rows.
        if (message.kind == ChatMessageReader::Kind::Emoticon) {
            QTEST(message.picture, "picture");
            QTEST(message.nick, "nick");
        }
    }

    void nickValidity_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ana" << true;
        QTest::newRow("accents and blanks inside") << "José Mª" << true;
        // Directory entries are written as "address=nick", so an equals sign inside a nick would
        // make an entry ambiguous.
        QTest::newRow("equals sign") << "vic=x" << false;
        QTest::newRow("carriage return") << "vic\r" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("control character") << "a\x01" << false;
        QTest::newRow("delete") << "a\x7f" << false;
        QTest::newRow("C1 control") << QString("a") + QChar(0x81) << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("empty") << "" << false;
    }
    void nickValidity()
    {
        QFETCH(QString, nick);
        QTEST(NickDirectory::isValid(nick), "valid");
    }

    void directoryKeepsOneNickPerSender()
    {
        NickDirectory directory;
        using O = NickDirectory::Outcome;
        // The same sender registers n0 to n99. Each registration replaces the one before, so one
        // entry is left and not a hundred.
        for (int i = 0; i < 100; ++i)
            QCOMPARE(directory.registerNick("127.0.0.2", "n" + QString::number(i)), O::Registered);
        QCOMPARE(directory.size(), 1);
        QCOMPARE(directory.nickOf("127.0.0.2"), QString("n99"));
        QCOMPARE(directory.senderOf("n98"), QString()); // the earlier nick is free again
        QCOMPARE(directory.registerNick("127.0.0.3", "n98"), O::Registered);
        QCOMPARE(directory.registerNick("127.0.0.3", "n99"), O::Taken);
        QCOMPARE(directory.registerNick("127.0.0.3", "N99"), O::Registered); // case counts
        QCOMPARE(directory.registerNick("127.0.0.3", "x=y"), O::Invalid);
        QCOMPARE(directory.entries(), (QStringList{"127.0.0.2=n99", "127.0.0.3=N99"}));
    }

    void lagCounter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("counts") << "lag:0"
                                << "lag:1";
        QTest::newRow("counts on") << "lag:41"
                                   << "lag:42";
        QTest::newRow("idle stays") << "lag:?"
                                    << "lag:?";
        QTest::newRow("garbage") << "lag:x"
                                 << "lag:?";
        QTest::newRow("empty number") << "lag:"
                                      << "lag:?";
    }
    void lagCounter()
    {
        QFETCH(QString, before);
        // A whole number goes up by one, 41 to 42. The idle "?" stays, and text without a readable
        // number falls back to it instead of starting again from 0.
        QTEST(LagText::next(before), "after");
    }

    void relaysToEveryoneWithTheSendersNick()
    {
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        ana->say("hola");
        QTRY_COMPARE(ana->mainBytes, QByteArray("<ana>: hola"));
        QTRY_COMPARE(luis->mainBytes, QByteArray("<ana>: hola"));

        // The peers collect what they receive, so the exact comparisons that follow need the
        // earlier line out of the way.
        ana->mainBytes.clear();
        luis->mainBytes.clear();
        ana->say("/motic007");
        QTRY_COMPARE(luis->mainBytes, QByteArray("/motic007ana"));
        QTRY_COMPARE(ana->mainBytes, QByteArray("/motic007ana"));

        // Windows-1252 goes through byte for byte, the five unassigned bytes included.
        luis->mainBytes.clear();
        const QByteArray western("\x80 \xbfqu\xe9? \x81\x8d\x8f\x90\x9d\xff\r\nfin");
        ana->say(western);
        // The prefix stands once, at the front: the line break inside the text does not make a
        // second message of "fin".
        QTRY_COMPARE(luis->mainBytes, "<ana>: " + western);
    }

    void lineBeforeRegistrationHasAnEmptyNick()
    {
        auto peer = join("127.0.0.2");
        QVERIFY(peer);
        peer->say("hola");
        // The line is relayed at once with an empty nick, though the participant list, which comes
        // later, shows the address in place of the missing name.
        QTRY_COMPARE(peer->mainBytes, QByteArray("<>: hola"));
        QTRY_COMPARE_WITH_TIMEOUT(peer->nickBytes, QByteArray("127.0.0.2\r\n"), 4000);
    }

    void burstGivesOneListTwoSecondsAfterTheLastChange()
    {
        QSignalSpy broadcasts(m_server.get(), &ChatServer::listBroadcast);
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QElapsedTimer sinceLast;
        auto eva = joinAs("127.0.0.4", "eva");
        // Started once eva's registration has been seen, slightly after the change itself, so the
        // measured time can fall a little short of two seconds. The limit of 1900 ms allows for
        // that.
        sinceLast.start();
        QVERIFY(ana && luis && eva);
        QTRY_COMPARE_WITH_TIMEOUT(broadcasts.size(), 1, 4000);
        QVERIFY2(sinceLast.elapsed() >= 1900, qPrintable(QString::number(sinceLast.elapsed())));
        // Time for a second list to show itself, since the one broadcast must stand for all three
        // arrivals.
        QTest::qWait(500);
        QCOMPARE(broadcasts.size(), 1);
        for (RawPeer *peer : {ana.get(), luis.get(), eva.get()})
            QTRY_COMPARE(peer->nickBytes, QByteArray("ana\r\nluis\r\neva\r\n"));
    }

    void leavingPeerDropsOutOfTheList()
    {
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        QTRY_COMPARE_WITH_TIMEOUT(luis->nickBytes, QByteArray("ana\r\nluis\r\n"), 4000);
        // The first list, with both names, has to arrive and be cleared before ana goes. Otherwise
        // the two changes could fall into one broadcast and the later comparison would prove less.
        luis->nickBytes.clear();
        ana->main.close();
        ana->nick.close();
        QTRY_COMPARE(m_server->conctaos(), QStringList{"luis"});
        QTRY_COMPARE_WITH_TIMEOUT(luis->nickBytes, QByteArray("luis\r\n"), 4000);
        QCOMPARE(m_server->mainConnectionCount(), 1);
    }

    void nickRefusal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("nick");
        QTest::addColumn<bool>("firstLeaves");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same nick, other address")
            << "127.0.0.3" << QByteArray("ana") << false << true;
        QTest::newRow("shorter nick") << "127.0.0.3" << QByteArray("an") << false << false;
        QTest::newRow("other letter case") << "127.0.0.3" << QByteArray("ANA") << false << false;
        QTest::newRow("same address comes back")
            << "127.0.0.2" << QByteArray("ana") << true << false;
        QTest::newRow("departed nick stays taken")
            << "127.0.0.3" << QByteArray("ana") << true << true;
    }
    void nickRefusal()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, nick);
        QFETCH(bool, firstLeaves);
        QFETCH(bool, refused);
        auto host = joinOwn("host");
        auto ana = joinAs("127.0.0.2", "ana");
        QVERIFY(host && ana);
        if (firstLeaves) {
            ana->main.close();
            ana->nick.close();
            // One nick connection is left, the host's. The newcomer must not arrive before the
            // server has seen ana go, or the row would test two participants at once.
            QTRY_COMPARE(m_server->nickConnectionCount(), 1);
        }
        auto second = join(address);
        QVERIFY(second);
        second->registerNick(nick);
        if (refused) {
            QTRY_VERIFY(second->closed(second->main));
            QCOMPARE(second->mainBytes, ChatProtocol::nickRefusal().toLatin1());
            // The refusal closes the newcomer's connection, not the host's, which was opened
            // first.
            QCOMPARE(host->main.state(), QAbstractSocket::ConnectedState);
        } else {
            // A refusal would show itself in this time; after it, the relayed line proves that the
            // nick was really taken on.
            QTest::qWait(200);
            QCOMPARE(second->main.state(), QAbstractSocket::ConnectedState);
            second->say("hola");
            QTRY_COMPARE(second->mainBytes, "<" + nick + ">: hola");
        }
    }

    // A refused participant that reads slowly still gets every line the host had queued for
    // it, then the refusal, and only then the close.
    void refusalComesAfterWhatWasQueued()
    {
        auto ana = joinAs("127.0.0.2", "ana");
        QVERIFY(ana);
        const int slow = slowMain("127.0.0.3");
        QVERIFY(slow >= 0);
        QTRY_COMPARE(m_server->mainConnectionCount(), 2);
        // Shares the address of the hand-made main connection, which is how the server pairs the
        // two into one participant.
        RawPeer slowNick("127.0.0.3");
        QVERIFY(slowNick.open(slowNick.nick, m_port + 1));
        QTRY_COMPARE(m_server->nickConnectionCount(), 2);

        // ana talks until the kernel holds all it will for the slow reader and the host has to
        // queue the rest.
        QByteArray payload;
        // ana's own echo tells when the host has dealt with a chunk. One chunk may come back as
        // several messages, so the prefixes are removed before the sizes are compared.
        const auto echoed = [&] {
            return QByteArray(ana->mainBytes).replace("<ana>: ", "").size() == payload.size();
        };
        // Stops at the first sign of a queue, or at 64 MiB if none forms, and the check after the
        // loop tells the two apart. The letter changes from chunk to chunk, so a lost or swapped
        // part would show in the final comparison.
        for (int i = 0; m_server->queuedBytes() == 0 && payload.size() < (64 << 20); ++i) {
            const QByteArray chunk(60000, char('a' + i % 26));
            ana->say(chunk);
            payload += chunk;
            QVERIFY(QTest::qWaitFor(echoed, 5000));
        }
        QVERIFY(m_server->queuedBytes() > 0);
        slowNick.registerNick("ana");
        QTest::qWait(100);
        QCOMPARE(m_server->mainConnectionCount(), 2); // still sending what it holds

        // A larger window, as far as the kernel grants it, lets the backlog drain within the time
        // readToTheEnd allows.
        const int window = 4 << 20;
        ::setsockopt(slow, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        QByteArray received;
        QVERIFY(readToTheEnd(slow, received));
        ::close(slow);
        const QByteArray refusal = ChatProtocol::nickRefusal().toLatin1();
        // The refusal must be the very last thing received. With it cut off and the prefixes
        // removed, what remains has to equal all that ana said, in order.
        QVERIFY(received.endsWith(refusal));
        received.chop(refusal.size());
        QVERIFY(received.replace("<ana>: ", "") == payload);
        QTRY_COMPARE(m_server->mainConnectionCount(), 1);
        QCOMPARE(m_server->queuedBytes(), 0);
    }

    // A participant leaving is no error, however its connections end.
    void leavingIsNoError_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("orderly close") << false;
        QTest::newRow("reset") << true;
    }
    void leavingIsNoError()
    {
        QFETCH(bool, reset);
        ScriptedPrompter prompter;
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        for (QTcpSocket *s : {&luis->main, &luis->nick}) {
            if (reset) {
                // Lingering switched on with a time of 0 makes the close send a reset instead of
                // an orderly end, so the server sees a connection error rather than end of file.
                const linger now{1, 0};
                QCOMPARE(::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                                      sizeof now),
                         0);
            }
            s->abort();
        }
        QTRY_COMPARE(m_server->mainConnectionCount(), 1);
        QTRY_COMPARE(m_server->nickConnectionCount(), 1);
        // luis came and went within the two seconds before a list goes out, so the first list ana
        // gets already lacks him.
        QTRY_COMPARE(ana->nickBytes, QByteArray("ana\r\n"));
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join('|')));
        ana->say("hola");
        QTRY_COMPARE(ana->mainBytes, QByteArray("<ana>: hola"));
    }

    void laterRegistrationFromOneAddressWins()
    {
        auto first = joinAs("127.0.0.2", "ana");
        auto second = joinAs("127.0.0.2", "bea");
        QVERIFY(first && second);
        QCOMPARE(m_server->nicks().entries(), QStringList{"127.0.0.2=bea"});
        // Both pairs of connections share one address and therefore one nick, so a line from the
        // first pair now goes out as bea's.
        first->say("hola");
        QTRY_COMPARE(second->mainBytes, QByteArray("<bea>: hola"));
    }

    void expel_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("luisKicked");
        QTest::newRow("participant") << "luis" << true << "Expulsión efectuada" << true;
        QTest::newRow("cancelled") << "luis" << false << "Expulsión CANCELADA" << false;
        // An empty target gets the same answer as the own nick: with nothing chosen, nobody is
        // expelled.
        QTest::newRow("own nick") << "ana" << true << "No te puedes expulsar A TI MISMO." << false;
        QTest::newRow("nobody clicked")
            << "" << true << "No te puedes expulsar A TI MISMO." << false;
    }
    void expel()
    {
        QFETCH(QString, target);
        QFETCH(bool, answer);
        QFETCH(bool, luisKicked);
        auto ana = joinOwn("ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        ScriptedPrompter prompter;
        // The answer has to be queued beforehand, because expel() asks and acts before it returns.
        prompter.yesNoAnswers.enqueue(answer);
        m_server->expel(target);
        // The question comes in all rows, even where the target turns out to be the host; that is
        // found only after a Yes.
        QCOMPARE(prompter.questions,
                 QStringList{"¿Seguro que quieres expulsar del chat a \"" + target + "\"?"});
        QTEST(prompter.messages.value(0), "outcome");
        if (luisKicked) {
            QTRY_VERIFY(luis->closed(luis->main));
            // The notice has to arrive whole before the connection closes, and with no nick in
            // front, since it comes from the server and not from a participant.
            QCOMPARE(luis->mainBytes, QByteArray("El Moderador del chat te ha EXPULSADO"));
        } else {
            QTest::qWait(100);
            QCOMPARE(luis->main.state(), QAbstractSocket::ConnectedState);
        }
        QCOMPARE(ana->main.state(), QAbstractSocket::ConnectedState);
        QVERIFY(ana->mainBytes.isEmpty());
    }

    void expelWithoutHosting()
    {
        m_server->stop();
        ScriptedPrompter prompter;
        m_server->expel("luis");
        QCOMPARE(prompter.messages,
                 QStringList{"No has creado tu el servidor, no puedes echar a nadie.. ;)"});
        // Whether the server is hosting is checked before anything is asked, so the user never
        // confirms something that cannot be done.
        QVERIFY(prompter.questions.isEmpty());
    }

    void stopClosesEveryone()
    {
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        m_server->stop();
        QVERIFY(!m_server->isHosting());
        for (RawPeer *peer : {ana.get(), luis.get()}) {
            QTRY_VERIFY(peer->closed(peer->main));
            QTRY_VERIFY(peer->closed(peer->nick));
        }
        QVERIFY(m_server->conctaos().isEmpty());
        QCOMPARE(m_server->nicks().size(), 0);
        QCOMPARE(m_server->mainConnectionCount(), 0);
        // The listener has to be gone as well as the connections, so a new attempt on the same
        // port is turned down.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(!late.waitForConnected(1000));
    }

    void portInUseIsAnError()
    {
        ChatServer second;
        try {
            // start() reports failure by throwing before it returns. The object must then still
            // count as not hosting, as checked after the catch.
            second.start(m_port);
            QFAIL("a port in use was accepted");
        } catch (const KorError &error) {
            QCOMPARE(error.className(), QString("SocketError"));
            QCOMPARE(error.message(),
                     QString("La dirección ya está en uso (puerto %1)").arg(m_port));
        }
        QVERIFY(!second.isHosting());
        // The nick port alone taken: nothing stays listening.
        QTcpServer squatter;
        // The main port of the pair is free and only the one above it is taken, so start() gets
        // half way and has to give the main listener up again.
        const quint16 port = freePortPair();
        QVERIFY(squatter.listen(QHostAddress::AnyIPv4, port + 1));
        QVERIFY_THROWS_EXCEPTION(KorError, second.start(port));
        QVERIFY(!second.isHosting());
        try {
            // The highest usable port is 65534, not 65535, because the nick port lies one above
            // it. The value is passed as a wider type, so 70000 is rejected and does not wrap
            // round to 4464.
            second.start(70000);
            QFAIL("a port out of range was accepted");
        } catch (const KorError &error) {
            QCOMPARE(error.message(), QString("Puerto 70000 fuera de rango (1-65534)"));
        }
    }

    void listenerErrorIsReportedAndAcceptingResumes()
    {
        ScriptedPrompter prompter;
        RawPeer peer("127.0.0.2");
        QVERIFY(peer.open(peer.main, m_port)); // waits in the backlog, not accepted yet
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // open() returns the lowest free descriptor. If that is 23, numbers 0 to 22 are in use,
        // and a limit of 23 allows none above 22, so the server's accept has to fail.
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        rlimit cap = saved;
        cap.rlim_cur = rlim_t(lowestFree); // no descriptor left for the accept
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &cap), 0);
        // The result is kept instead of checked on the spot: a failing check leaves the function,
        // and the low limit would then stay in force for the tests that follow.
        const bool reported = QTest::qWaitFor([&] { return !prompter.messages.isEmpty(); }, 2000);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        QVERIFY(reported);
        QVERIFY2(prompter.messages.value(0).startsWith("Error:\r(SocketError) "),
                 qPrintable(prompter.messages.value(0)));
        QCOMPARE(m_server->mainConnectionCount(), 0);
        // The peer does not connect again. Its connection stayed in the backlog and is taken from
        // there once the server accepts again.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->mainConnectionCount(), 1, 3000);
        peer.say("hola");
        QTRY_COMPARE(peer.mainBytes, QByteArray("<>: hola"));
    }

    // Everything a participant sends reaches the others; a read above the relay limit goes out
    // as several relayed messages, each with the sender's nick.
    void longLinesArriveWhole_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("6,003 characters") << 6003;
        QTest::newRow("200 KB") << 200 * 1024;
    }
    void longLinesArriveWhole()
    {
        QFETCH(int, size);
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        QByteArray line(size, '\0');
        // Steps 15 letters at a time (a, p, e, ...), so a dropped or repeated stretch disturbs the
        // pattern. The product stays within int for these sizes: 204,799 * 7919 is 1,621,803,281.
        for (int i = 0; i < size; ++i)
            line[i] = char('a' + i * 7919 % 26);
        ana->say(line);
        const QByteArray prefix("<ana>: ");
        // The line holds only lower-case letters, so removing the prefix cannot take away any of
        // the payload.
        const auto payload = [&] { return QByteArray(luis->mainBytes).replace(prefix, ""); };
        QTRY_COMPARE_WITH_TIMEOUT(payload().size(), line.size(), 10000);
        QCOMPARE(payload(), line);
        QVERIFY(luis->mainBytes.startsWith(prefix));
        // At least this many messages are needed if none carries more than maxMessageBytes of the
        // line.
        QVERIFY(luis->mainBytes.count(prefix) >= size / ChatServer::maxMessageBytes);
        QTRY_COMPARE(QByteArray(ana->mainBytes).replace(prefix, ""), line);

        // After the flood the receiver must still be a normal participant, whose own line comes
        // back to him as the next thing.
        luis->mainBytes.clear();
        luis->say("sigo aqui");
        QTRY_COMPARE(luis->mainBytes, QByteArray("<luis>: sigo aqui"));
    }

    // A burst of lines read at once goes out in messages that end at line breaks, so every
    // line arrives whole with the prefix only at the start of a message.
    void burstOfLinesArrivesLineByLine_data()
    {
        QTest::addColumn<QByteArray>("burst");
        QByteArray lf, crlf, mixed;
        for (int i = 0; i < 2000; ++i) {
            const QByteArray number = QByteArray::number(i).rightJustified(5, '0');
            // 6 + 5 + 1 + 87 + 1 makes 100 bytes. The CR LF variant gives up one letter for its
            // second end character, so both have 100.
            lf += "linea " + number + ' ' + QByteArray(87, char('a' + i % 26)) + '\n';
            crlf += "linea " + number + ' ' + QByteArray(86, char('a' + i % 26)) + "\r\n";
            // The filler runs through 0, 37, 74 ... 296, 33 and so on, below 300, so lines of many
            // lengths meet the message limit. With the 12 bytes in front that is 12 to 311, the
            // line feed not counted.
            mixed += "linea " + number + ' ' + QByteArray(i * 37 % 300, 'm') + '\n';
        }
        QTest::newRow("2,000 lines of 100 bytes") << lf;
        QTest::newRow("lines ending in CR LF") << crlf;
        QTest::newRow("lines of 12 to 311 bytes") << mixed;
    }
    void burstOfLinesArrivesLineByLine()
    {
        QFETCH(QByteArray, burst);
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        ana->say(burst);
        const QByteArray prefix("<ana>: ");
        const auto payload = [&] { return QByteArray(luis->mainBytes).replace(prefix, ""); };
        QTRY_COMPARE_WITH_TIMEOUT(payload().size(), burst.size(), 10000);
        QCOMPARE(payload(), burst);
        const QByteArray &received = luis->mainBytes;
        QVERIFY(received.count(prefix) > burst.size() / ChatServer::maxMessageBytes);
        // A prefix marks the start of a message. It may stand at the very beginning or right after
        // a line feed; anywhere else means a line was cut in two.
        for (qsizetype at = received.indexOf(prefix); at >= 0;
             at = received.indexOf(prefix, at + 1))
            QVERIFY2(at == 0 || received[at - 1] == '\n',
                     qPrintable(QString::fromLatin1(received.mid(at - 40, 80))));
    }

    // A burst goes whole to a crowd of readers: while the host relays one read to all of them,
    // the rest of the line that read ended in waits unread in the sender's socket; it must not
    // go out alone when its moment has passed, but with that rest.
    void burstStaysWholeAtACrowdOfReaders_data()
    {
        QTest::addColumn<int>("readers");
        QTest::addColumn<int>("lineBytes"); // the CR LF included
        QTest::addColumn<int>("lines");
        QTest::newRow("one reader, 1-byte lines") << 1 << 3 << 60000;
        QTest::newRow("300 readers, 100-byte lines") << 300 << 100 << 2000;
        QTest::newRow("300 readers, 1,500-byte lines") << 300 << 1500 << 140;
        QTest::newRow("300 readers, lines at the cap")
            << 300 << int(ChatServer::maxMessageBytes) << 50;
    }
    void burstStaysWholeAtACrowdOfReaders()
    {
        QFETCH(int, readers);
        QFETCH(int, lineBytes);
        QFETCH(int, lines);
        // 1 GiB is far more than, say, 300 readers of 200,000 bytes can leave waiting (60 MB), so
        // the budget does not cut slow readers off and spoil the test.
        m_server->setQueueBudget(qint64(1) << 30);
        // A short wait makes 300 readers keep the host as busy, for the held line, as thousands
        // would for the real one.
        m_server->setCutLineWait(5);
        auto ana = joinAs("127.0.0.2", "ana");
        QVERIFY(ana);
        QByteArray burst;
        for (int i = 0; i < lines; ++i) {
            QByteArray line = "L" + QByteArray::number(i) + '.';
            // For 100 bytes, "L7." gets 95 letters and CR LF. For 3 bytes there is no room for
            // letters: max() keeps the count from going negative, and left(1) reduces "L7." to
            // "L".
            line += QByteArray(std::max(0, lineBytes - 2 - int(line.size())), char('a' + i % 26));
            burst += line.left(lineBytes - 2) + "\r\n";
        }
        // Readers with small windows, so the host queues for them and hears from each as it
        // reads: a crowd of sockets ready at once, as in a large room.
        std::vector<int> fds;
        for (int r = 0; r < readers; ++r) {
            const int fd = slowMain(QStringLiteral("127.1.%1.%2").arg(r / 250).arg(r % 250 + 1));
            QVERIFY(fd >= 0);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            fds.push_back(fd);
        }
        // The readers open no nick connection; a main connection is enough to be sent what is
        // said.
        QTRY_COMPARE(m_server->mainConnectionCount(), readers + 1);
        const QByteArray prefix("<ana>: ");
        // Belongs to the reading thread until join(), and the test looks at it only afterwards.
        // The two flags are what both threads touch in the meantime, so they alone are atomic.
        std::vector<QByteArray> received(static_cast<size_t>(readers));
        std::atomic<bool> done{false};
        std::atomic<bool> stop{false};
        // The readers read on a thread of their own, as other machines would.
        std::thread reading([&] {
            const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
            for (int r = 0; r < readers; ++r) {
                epoll_event e{};
                e.events = EPOLLIN;
                // Stores the reader's index, not its descriptor, so that an event leads straight
                // to both its socket and its buffer.
                e.data.u32 = uint32_t(r);
                ::epoll_ctl(epoll, EPOLL_CTL_ADD, fds[size_t(r)], &e);
            }
            std::vector<epoll_event> ready(static_cast<size_t>(readers));
            char buffer[65536];
            while (!stop) {
                // The 20 ms limit lets the loop notice the stop flag even when no reader has
                // anything to receive.
                const int n = ::epoll_wait(epoll, ready.data(), readers, 20);
                for (int i = 0; i < n; ++i) {
                    const uint32_t r = ready[size_t(i)].data.u32;
                    ssize_t got;
                    while ((got = ::recv(fds[r], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                        received[r].append(buffer, got);
                }
                // Counts what has arrived without the prefixes, whose number depends on how the
                // host splits the burst. The burst contains no '<', so every match is a real
                // prefix.
                done = std::all_of(received.begin(), received.end(), [&](const QByteArray &in) {
                    return in.size() - in.count(prefix) * prefix.size() >= burst.size();
                });
            }
            ::close(epoll);
        });
        // All of it is in the kernel before the host reads any: what waits, waits unread.
        const int sender = int(ana->main.socketDescriptor());
        // Asks for 4 MiB of send buffer, so the burst can leave this loop without the host having
        // read from it.
        const int room = 4 << 20;
        ::setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        for (qsizetype sent = 0; sent < burst.size();) {
            const ssize_t n = ::send(sender, burst.constData() + sent, size_t(burst.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += n;
                continue;
            }
            // With the buffer full, waits up to 5 s for the kernel to pass bytes on to the host's
            // side; the host itself does not run here. Another error or a timeout ends the loop
            // early, and the incomplete burst then fails as "not everything arrived".
            pollfd writable{sender, POLLOUT, 0};
            if (errno != EAGAIN || ::poll(&writable, 1, 5000) != 1)
                break;
        }
        const bool arrived = QTest::qWaitFor([&] { return done.load(); }, 30000);
        // The thread has to be stopped and joined before the first check that may leave the
        // function, since destroying a joinable std::thread ends the program.
        stop = true;
        reading.join();
        for (int fd : fds)
            ::close(fd);
        QVERIFY2(arrived, "not everything arrived");
        for (const QByteArray &in : received) {
            for (qsizetype at = in.indexOf(prefix); at >= 0; at = in.indexOf(prefix, at + 1))
                QVERIFY2(at == 0 || in[at - 1] == '\n',
                         qPrintable("cut: " + QString::fromLatin1(in.mid(at - 40, 80))));
            QCOMPARE(QByteArray(in).replace(prefix, ""), burst);
        }
    }

    // A participant who joins gets the last lines said before it came, as one ordinary message
    // under a line that says what they are, and then only what is said from then on.
    void lateJoinerGetsTheLastLines_data()
    {
        QTest::addColumn<bool>("history");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void lateJoinerGetsTheLastLines()
    {
        QFETCH(bool, history);
        QVERIFY(m_server->historyEnabled()); // on unless the host turns it off
        m_server->setHistoryEnabled(history);
        auto ana = joinAs("127.0.0.2", "ana");
        QVERIFY(ana);
        QByteArrayList said;
        for (int i = 1; i <= 25; ++i) {
            const QByteArray line = "linea " + QByteArray::number(i);
            ana->say(line);
            said << "<ana>: " + line;
            // Waiting for each echo keeps the lines apart. Sent in one go, several could be read
            // together and count as one message.
            QTRY_VERIFY(ana->mainBytes.endsWith(said.constLast()));
        }
        ana->say("/motic007");
        QTRY_VERIFY(ana->mainBytes.endsWith("/motic007ana"));
        // Said between luis's connecting and his registration: he has it already.
        RawPeer luis("127.0.0.3");
        QVERIFY(luis.open(luis.main, m_port));
        QTRY_COMPARE(m_server->mainConnectionCount(), 2);
        ana->say("casi");
        QTRY_COMPARE(luis.mainBytes, QByteArray("<ana>: casi"));
        QVERIFY(luis.open(luis.nick, m_port + 1));
        QTRY_COMPARE(m_server->nickConnectionCount(), 2);
        luis.registerNick("luis");
        QTRY_COMPARE(m_server->nickOf("127.0.0.3"), QString("luis"));
        // Marks the end: whatever was sent to him earlier stands before it, so the whole of what
        // he received can be compared exactly.
        ana->say("bienvenido");
        QTRY_VERIFY(luis.mainBytes.endsWith("<ana>: bienvenido"));
        // The last 20 lines before his registration: "casi" and the 19 before it.
        QByteArray expected = "<ana>: casi";
        if (history)
            expected +=
                Cp1252::encode(ChatProtocol::historyHeader()) + "\r\n" + said.mid(6).join("\r\n");
        QCOMPARE(luis.mainBytes, expected + "<ana>: bienvenido");
        // A new nick is no new arrival.
        luis.mainBytes.clear();
        luis.registerNick("luisito");
        QTRY_COMPARE(m_server->nickOf("127.0.0.3"), QString("luisito"));
        ana->say("otra");
        QTRY_COMPARE(luis.mainBytes, QByteArray("<ana>: otra"));
    }

    // Over the host's budget for waiting text, the readers that stopped taking bytes go, never
    // the one that keeps reading, even when more waits for it than for any of them.
    void readerThatKeepsReadingOutlastsTheStalled()
    {
        m_server->setQueueBudget(768 * 1024);
        auto ana = joinAs("127.0.0.2", "ana");
        QVERIFY(ana);
        const int reader = slowMain("127.0.0.3", true);
        QVERIFY(reader >= 0);
        QTRY_COMPARE(m_server->mainConnectionCount(), 2);
        const QByteArray line = QByteArray(999, 'x') + '\n';
        QByteArray sent;
        // One round says 8 lines of 1000 bytes and lets the host run for 5 ms. ana's echo is
        // thrown away, while everything said is kept for the final comparison.
        const auto talk = [&] {
            for (int i = 0; i < 8; ++i) {
                ana->say(line);
                sent += line;
            }
            QTest::qWait(5);
            ana->mainBytes.clear();
        };
        QByteArray received;
        bool readerCut = false;
        // Takes at most `most` bytes and returns early when nothing is pending. A close or a real
        // error sets readerCut, which is never cleared again.
        const auto read = [&](qsizetype most) {
            char buffer[8192];
            for (qsizetype taken = 0; taken < most;) {
                const ssize_t n =
                    ::recv(reader, buffer, size_t(std::min<qsizetype>(most - taken, sizeof buffer)),
                           MSG_DONTWAIT);
                if (n <= 0) {
                    readerCut = readerCut || n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                    return;
                }
                received.append(buffer, n);
                taken += n;
            }
        };
        // The reader falls behind first: more waits for it than will for any of the others.
        while (m_server->queuedBytes() < 300 * 1024 && sent.size() < (32 << 20))
            talk();
        // Then it keeps reading, if more slowly than ana talks, so it stays the furthest behind.
        for (int i = 0; i < 10; ++i) {
            // 8000 bytes are said and at most 2000 read in each round, so the backlog goes on
            // growing while the reader visibly takes bytes.
            talk();
            read(2000);
        }
        std::vector<int> stalled;
        for (int i = 0; i < 4; ++i) {
            stalled.push_back(slowMain(QStringLiteral("127.0.0.%1").arg(4 + i), true));
            QVERIFY(stalled.back() >= 0);
        }
        bool joined = false;
        QElapsedTimer running;
        running.start();
        while (!readerCut && running.elapsed() < 15000) {
            talk();
            read(2000);
            // Six are ana, the reader and the four stalled; two are ana and the reader alone. The
            // count is also two before the four have been accepted, so it means nothing until six
            // has been seen once.
            joined = joined || m_server->mainConnectionCount() == 6;
            if (joined && m_server->mainConnectionCount() == 2)
                break;
        }
        QTest::qWait(5);
        QVERIFY2(!readerCut, "the reader was cut");
        QCOMPARE(m_server->mainConnectionCount(), 2);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // With nobody talking any more, the reader takes all that is left. It must end up
                // with every byte said since it joined, which shows that its queue was kept whole.
                read(1 << 20);
                return readerCut ||
                       QByteArray(received).replace("<ana>: ", "").size() >= sent.size();
            },
            10000));
        QVERIFY(!readerCut);
        QVERIFY(received.replace("<ana>: ", "") == sent);
        for (int fd : stalled)
            ::close(fd);
        ::close(reader);
    }

    void overLongNickIsCut()
    {
        auto eva = joinAs("127.0.0.4", "evaevaeva");
        QVERIFY(eva);
        // Shortened to the first nine characters, not refused. "evaevaeva" has exactly nine, and
        // joinAs() succeeds only because it is kept whole.
        eva->registerNick("abcdefghijklmnop");
        QTRY_COMPARE(m_server->nickOf("127.0.0.4"), QString("abcdefghi"));
    }

    // A nick that would break the lists is refused like a taken one, and however often the
    // connection tries, nothing of it is kept.
    void invalidNickIsRefused_data()
    {
        QTest::addColumn<QByteArray>("nick");
        QTest::newRow("equals sign") << QByteArray("vic=x");
        QTest::newRow("line break") << QByteArray("vic\r\nx");
        QTest::newRow("control character") << QByteArray("vic\x07");
        QTest::newRow("blank") << QByteArray("   ");
    }
    void invalidNickIsRefused()
    {
        QFETCH(QByteArray, nick);
        auto host = joinOwn("host");
        auto bad = join("127.0.0.5");
        QVERIFY(host && bad);
        bad->registerNick(nick);
        QTRY_VERIFY(bad->closed(bad->main));
        QCOMPARE(bad->mainBytes, ChatProtocol::nickRefusal().toLatin1());
        // The nick connection is used again after the refusal, whether or not the server still
        // reads from it. In the end the host's own entry has to be the only one.
        for (int i = 0; i < 30; ++i) {
            bad->registerNick("x=" + QByteArray::number(i));
            QTest::qWait(2);
        }
        QTest::qWait(100);
        QCOMPARE(m_server->nicks().entries(), QStringList{"(host)=host"});

        // After all those attempts an ordinary participant can still join, and expelling him by
        // nick still reaches his connection.
        auto vic = joinAs("127.0.0.6", "vic");
        QVERIFY(vic);
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(true);
        m_server->expel("vic");
        QCOMPARE(prompter.messages, QStringList{"Expulsión efectuada"});
        QTRY_VERIFY(vic->closed(vic->main));
    }

    // A nick connection opened before anybody else's main connection belongs to nobody: what
    // its nick brings about reaches no other participant.
    void nickConnectionPairsOnlyWithItsOwnAddress()
    {
        auto host = joinOwn("host");
        QVERIFY(host);
        // Has no main connection of its own, so the server has nobody to pair its nick connection
        // with, even when luis connects next.
        RawPeer lurker("127.0.0.9");
        QVERIFY(lurker.open(lurker.nick, m_port + 1));
        QTRY_COMPARE(m_server->nickConnectionCount(), 2);
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(luis);
        lurker.registerNick("luis"); // taken: the refusal would have gone to luis
        // Time for a misdirected refusal to reach luis, who must neither be closed nor receive
        // anything.
        QTest::qWait(200);
        QCOMPARE(luis->main.state(), QAbstractSocket::ConnectedState);
        QVERIFY(luis->mainBytes.isEmpty());
        luis->say("hola");
        QTRY_COMPARE(luis->mainBytes, QByteArray("<luis>: hola"));
        // Nor can it hold a nick that somebody else may want.
        lurker.registerNick("zoe");
        QTest::qWait(100);
        QCOMPARE(m_server->nickOf("127.0.0.9"), QString());
        QVERIFY(joinAs("127.0.0.4", "zoe"));
    }

    void otherLocalProcessCannotSpeakAsTheHost()
    {
        auto host = joinOwn("ana");
        QVERIFY(host);
        // Comes from the host's own address but from other ports, so it is an ordinary
        // participant: its nick does not replace the host's, and both names are listed.
        auto local = joinAs("127.0.0.1", "mallory");
        QVERIFY(local);
        host->say("hola");
        QTRY_COMPARE(local->mainBytes, QByteArray("<ana>: hola"));
        QCOMPARE(m_server->conctaos(), (QStringList{"ana", "mallory"}));
        QCOMPARE(m_server->ownNick(), QString("ana"));

        auto impostor = join("127.0.0.1");
        QVERIFY(impostor);
        impostor->registerNick("ana");
        QTRY_VERIFY(impostor->closed(impostor->main));
        // The refusal goes to the connection that asked for the nick. The host's connection and
        // its nick stay as they were.
        QCOMPARE(impostor->mainBytes, ChatProtocol::nickRefusal().toLatin1());
        QCOMPARE(host->main.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(m_server->ownNick(), QString("ana"));

        // Nor can it be expelled as if it were the host, or the host through it.
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(true);
        m_server->expel("ana");
        QCOMPARE(prompter.messages, QStringList{"No te puedes expulsar A TI MISMO."});
    }

    void oneAddressHoldsAFewConnections()
    {
        std::vector<std::unique_ptr<QTcpSocket>> crowd;
        // Three more than the limit. The kernel completes the connect for these too, so
        // waitForConnected() succeeds, and the server closes them only afterwards.
        for (int i = 0; i < ChatServer::maxPerAddress + 3; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            QVERIFY(socket->bind(QHostAddress("127.0.0.7")));
            socket->connectToHost(QHostAddress::LocalHost, m_port);
            QVERIFY(socket->waitForConnected(3000));
            crowd.push_back(std::move(socket));
        }
        QTRY_COMPARE(m_server->mainConnectionCount(), ChatServer::maxPerAddress);
        // Looks at it from the clients' side: exactly the allowed number stays connected and the
        // surplus sees its connection end.
        const auto open = [&] {
            return std::count_if(crowd.begin(), crowd.end(), [](const auto &s) {
                return s->state() == QAbstractSocket::ConnectedState;
            });
        };
        QTRY_COMPARE(open(), qsizetype(ChatServer::maxPerAddress));
        // The limit counts per address, so a full one does not keep others out.
        auto eva = joinAs("127.0.0.4", "eva");
        QVERIFY(eva);
        eva->say("hola");
        QTRY_COMPARE(eva->mainBytes, QByteArray("<eva>: hola"));
    }

    void connectionsOutsideAParticipantTimeOut()
    {
        // Set before anyone connects, so that all the connections below fall under the short time.
        m_server->setRegistrationTimeout(400);
        auto host = joinOwn("host");
        auto ana = joinAs("127.0.0.2", "ana");
        RawPeer mainOnly("127.0.0.5");
        RawPeer nickOnly("127.0.0.6");
        auto silent = join("127.0.0.8"); // both channels, never a nick
        QVERIFY(host && ana && silent);
        QVERIFY(mainOnly.open(mainOnly.main, m_port));
        QVERIFY(nickOnly.open(nickOnly.nick, m_port + 1));
        nickOnly.registerNick("nadie");
        // Half a pair is not enough even when it has sent a nick, and a full pair is not enough
        // without one. What remains is host and ana, two connections on each port.
        for (QTcpSocket *s : {&mainOnly.main, &nickOnly.nick, &silent->main, &silent->nick})
            QTRY_COMPARE_WITH_TIMEOUT(s->state(), QAbstractSocket::UnconnectedState, 3000);
        QCOMPARE(m_server->mainConnectionCount(), 2);
        QCOMPARE(m_server->nickConnectionCount(), 2);
        QCOMPARE(ana->main.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(host->main.state(), QAbstractSocket::ConnectedState);
    }

    // The participant is chosen when the question is asked: somebody else leaving meanwhile,
    // or the chosen one leaving, never turns the answer against another participant.
    void expelTakesWhoWasChosen()
    {
        auto host = joinOwn("host");
        auto luis = joinAs("127.0.0.3", "luis");
        auto eva = joinAs("127.0.0.4", "eva");
        QVERIFY(host && luis && eva);
        AnsweringPrompter prompter([&] {
            leave(*luis);
            // Waits until the server itself has dropped luis, leaving host and eva, before the Yes
            // is given. Only then could the answer fall on the wrong participant.
            QVERIFY(QTest::qWaitFor([&] { return m_server->mainConnectionCount() == 2; }));
        });
        m_server->expel("luis");
        // The outcome reads as done even though he left by himself: the person chosen is gone, and
        // nobody else is touched.
        QCOMPARE(prompter.messages, QStringList{"Expulsión efectuada"});
        QTest::qWait(200);
        QCOMPARE(eva->main.state(), QAbstractSocket::ConnectedState);
        QVERIFY(eva->mainBytes.isEmpty());
    }

    void expelQuestionQuotesAnExcerpt()
    {
        auto host = joinOwn("host");
        QVERIFY(host);
        ScriptedPrompter prompter;
        // 63 characters go in and 40 are quoted: "a?b" and 37 x's, with the tab shown as '?'. The
        // target need not be a participant for the question to be asked.
        m_server->expel("a\tb" + QString(60, 'x'));
        QCOMPARE(prompter.questions, QStringList{"¿Seguro que quieres expulsar del chat a \"a?b" +
                                                 QString(37, 'x') + "\"?"});
    }
};

// Sockets and timers need an event loop but no display, so this runs on a plain core application.
QTEST_GUILESS_MAIN(ChatServerTest)
#include "tst_chatserver.moc"
