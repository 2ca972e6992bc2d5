#include "RawPeer.h"
#include "ScriptedPrompter.h"

#include "chat/ChatMessageReader.h"
#include "chat/ChatProtocol.h"
#include "chat/ChatServer.h"
#include "chat/LagText.h"
#include "chat/PairList.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

class ChatServerTest : public QObject
{
    Q_OBJECT

private:
    // Connects a peer from `address` and waits until the server has both of its connections.
    std::unique_ptr<RawPeer> join(const QString &address)
    {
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
        const QString entry = address + QLatin1Char('=') + Cp1252::decode(nick);
        if (!QTest::qWaitFor([&] { return m_server->ipnombre().entries().contains(entry); }))
            return nullptr;
        return peer;
    }

    std::unique_ptr<ChatServer> m_server;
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
    void cleanup() { m_server.reset(); }

    void protocolTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("emoticon 7") << ChatProtocol::emoticonCommand(7) << "/motic007";
        QTest::newRow("emoticon 54") << ChatProtocol::emoticonCommand(54) << "/motic054";
        QTest::newRow("relayed line") << ChatProtocol::relayed("ana", "hola") << "<ana>: hola";
        QTest::newRow("relayed line without nick")
            << ChatProtocol::relayed("", "hola") << "<>: hola";
        QTest::newRow("relayed emoticon")
            << ChatProtocol::relayed("ana", "/motic007") << "/motic007ana";
        QTest::newRow("list") << ChatProtocol::participantList({"ana", "luis"})
                              << "ana\r\nluis\r\n";
        QTest::newRow("empty list") << ChatProtocol::participantList({}) << "";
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
        QTest::newRow("emoticon") << "/motic007luis" << int(K::Emoticon) << 7 << "luis";
        QTest::newRow("emoticon without nick") << "/motic066" << int(K::Emoticon) << 66 << "";
        QTest::newRow("emoticon out of range") << "/motic067x" << int(K::Emoticon) << -1 << "x";
        QTest::newRow("emoticon not digits") << "/motic0a1x" << int(K::Emoticon) << -1 << "x";
        QTest::newRow("emoticon cut short") << "/motic1" << int(K::Emoticon) << -1 << "";
        QTest::newRow("own echo") << "<ana>: hola" << int(K::OwnEcho) << -1 << "";
        QTest::newRow("other nick") << "<luis>: hola" << int(K::Line) << -1 << "";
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
        if (message.kind == ChatMessageReader::Kind::Emoticon) {
            QTEST(message.picture, "picture");
            QTEST(message.nick, "nick");
        }
    }

    void pairLookups()
    {
        PairList list;
        list.addUnique("127.0.0.2", "ana");
        list.addUnique("127.0.0.2", "ana");
        list.addUnique("a=b", "c");
        list.addUnique("Luis", "127.0.0.3");
        QCOMPARE(list.entries().size(), 3);
        QCOMPARE(list.value("LUIS"), QString("127.0.0.3")); // keys ignore case
        QCOMPARE(list.value("a"), QString("b=c"));          // the first "=" splits
        QCOMPARE(list.value("nadie"), QString());
        QVERIFY(list.containsKey("Luis"));
        QVERIFY(!list.containsKey("luis")); // the nick test counts letter case
        list.removeValue("127.0.0.3");
        list.removeKey("127.0.0.2");
        QCOMPARE(list.entries(), QStringList{"a=b=c"});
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

        ana->mainBytes.clear();
        luis->mainBytes.clear();
        ana->say("/motic007");
        QTRY_COMPARE(luis->mainBytes, QByteArray("/motic007ana"));
        QTRY_COMPARE(ana->mainBytes, QByteArray("/motic007ana"));

        // Windows-1252 goes through byte for byte, the five unassigned bytes included.
        luis->mainBytes.clear();
        const QByteArray western("\x80 \xbfqu\xe9? \x81\x8d\x8f\x90\x9d\xff\r\nfin");
        ana->say(western);
        QTRY_COMPARE(luis->mainBytes, "<ana>: " + western);
    }

    void lineBeforeRegistrationHasAnEmptyNick()
    {
        auto peer = join("127.0.0.2");
        QVERIFY(peer);
        peer->say("hola");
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
        sinceLast.start();
        QVERIFY(ana && luis && eva);
        QTRY_COMPARE_WITH_TIMEOUT(broadcasts.size(), 1, 4000);
        QVERIFY2(sinceLast.elapsed() >= 1900, qPrintable(QString::number(sinceLast.elapsed())));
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
        auto host = joinAs("127.0.0.1", "host");
        auto ana = joinAs("127.0.0.2", "ana");
        QVERIFY(host && ana);
        if (firstLeaves) {
            ana->main.close();
            ana->nick.close();
            QTRY_COMPARE(m_server->nickConnectionCount(), 1);
        }
        auto second = joinAs(address, nick);
        QVERIFY(second);
        if (refused) {
            QTRY_VERIFY(second->closed(second->main));
            QCOMPARE(second->mainBytes, ChatProtocol::nickRefusal().toLatin1());
            QCOMPARE(host->main.state(), QAbstractSocket::ConnectedState);
        } else {
            QTest::qWait(200);
            QCOMPARE(second->main.state(), QAbstractSocket::ConnectedState);
            second->say("hola");
            QTRY_COMPARE(second->mainBytes, "<" + nick + ">: hola");
        }
    }

    void laterRegistrationFromOneAddressWins()
    {
        auto first = joinAs("127.0.0.2", "ana");
        auto second = joinAs("127.0.0.2", "bea");
        QVERIFY(first && second);
        QCOMPARE(m_server->ipnombre().entries(), QStringList{"127.0.0.2=bea"});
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
        QTest::newRow("own nick") << "ana" << true << "No te puedes expulsar A TI MISMO." << false;
        QTest::newRow("nobody clicked")
            << "" << true << "No te puedes expulsar A TI MISMO." << false;
    }
    void expel()
    {
        QFETCH(QString, target);
        QFETCH(bool, answer);
        QFETCH(bool, luisKicked);
        auto ana = joinAs("127.0.0.1", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        ScriptedPrompter prompter;
        prompter.yesNoAnswers.enqueue(answer);
        m_server->expel(target);
        QCOMPARE(prompter.questions,
                 QStringList{"¿Seguro que quieres expulsar del chat a \"" + target + "\"?"});
        QTEST(prompter.messages.value(0), "outcome");
        if (luisKicked) {
            QTRY_VERIFY(luis->closed(luis->main));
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
        QVERIFY(m_server->ipnombre().entries().isEmpty());
        QVERIFY(m_server->nombreip().entries().isEmpty());
        QVERIFY(m_server->ipconn().entries().isEmpty());
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(!late.waitForConnected(1000));
    }

    void portInUseIsAnError()
    {
        ChatServer second;
        try {
            second.start(m_port);
            QFAIL("a port in use was accepted");
        } catch (const KorError &error) {
            QCOMPARE(error.className(), QString("SocketError"));
        }
        QVERIFY(!second.isHosting());
        // The nick port alone taken: nothing stays listening.
        QTcpServer squatter;
        const quint16 port = freePortPair();
        QVERIFY(squatter.listen(QHostAddress::AnyIPv4, port + 1));
        QVERIFY_THROWS_EXCEPTION(KorError, second.start(port));
        QVERIFY(!second.isHosting());
        QVERIFY_THROWS_EXCEPTION(KorError, second.start(65535));
    }

    void listenerErrorIsReportedAndAcceptingResumes()
    {
        ScriptedPrompter prompter;
        RawPeer peer("127.0.0.2");
        QVERIFY(peer.open(peer.main, m_port)); // waits in the backlog, not accepted yet
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        rlimit cap = saved;
        cap.rlim_cur = rlim_t(lowestFree); // no descriptor left for the accept
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &cap), 0);
        const bool reported = QTest::qWaitFor([&] { return !prompter.messages.isEmpty(); }, 2000);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        QVERIFY(reported);
        QVERIFY2(prompter.messages.value(0).startsWith("Error:\r(SocketError) "),
                 qPrintable(prompter.messages.value(0)));
        QCOMPARE(m_server->mainConnectionCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->mainConnectionCount(), 1, 3000);
        peer.say("hola");
        QTRY_COMPARE(peer.mainBytes, QByteArray("<>: hola"));
    }

    void floodIsCutAndTheHostGoesOn()
    {
        auto ana = joinAs("127.0.0.2", "ana");
        auto luis = joinAs("127.0.0.3", "luis");
        QVERIFY(ana && luis);
        QByteArray garbage(1 << 20, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char(qint64(i) * 7919 % 251);
        ana->say(garbage);
        QTRY_VERIFY(luis->mainBytes.size() > 0);
        QTest::qWait(300);
        const qsizetype relays = luis->mainBytes.count("<ana>: ");
        QVERIFY(relays >= 1);
        QVERIFY(luis->mainBytes.size() <= relays * (7 + ChatServer::maxMessageBytes));
        QVERIFY(luis->mainBytes.size() < garbage.size() / 4);

        luis->mainBytes.clear();
        luis->say("sigo aqui");
        QTRY_COMPARE(luis->mainBytes, QByteArray("<luis>: sigo aqui"));

        // An over-long nick is cut to the nine characters a participant may have.
        auto eva = joinAs("127.0.0.4", "evaevaeva");
        QVERIFY(eva);
        eva->registerNick("abcdefghijklmnop");
        QTRY_VERIFY(m_server->ipnombre().entries().contains("127.0.0.4=abcdefghi"));
    }
};

QTEST_GUILESS_MAIN(ChatServerTest)
#include "tst_chatserver.moc"
