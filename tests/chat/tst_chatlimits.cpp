/*
 * Puts a chat server under load from hundreds of loopback peers and checks that it stays within
 * its limits on descriptors, memory and time. Two of the tests run the server in a child process,
 * driven by text lines over its standard input and output, so that its resource use is not mixed
 * with that of the test's own sockets. The third runs it on the test's own event loop, where a
 * timer can tell how long the server's work holds that loop up.
 */
#include "RawPeer.h"

#include "chat/ChatServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A distinct loopback address for each of many peers.
QString peerAddress(int block, int index)
{
    return QStringLiteral("127.%1.%2.%3").arg(block).arg(index / 250).arg(index % 250 + 1);
}

// The soft descriptor limit raised to the hard one; false when the hard one is below `needed`.
bool allowDescriptors(rlim_t needed)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max < needed)
        return false;
    // A process may raise its soft limit up to the hard one without privileges. A host started
    // afterwards inherits the raised limit unless it is given --nofile.
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// The chat host in a process of its own (chat_test_host), so that its descriptors and memory
// are its own.
class HostProcess
{
public:
    // Closing the write channel ends the host's standard input, which makes it leave its event
    // loop by itself. It is killed only if it has not ended within five seconds.
    ~HostProcess()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool start(const QStringList &arguments)
    {
        // Connected before the process starts, so the first output is not missed. A chunk may end
        // in the middle of a line; that remainder stays in m_output until its line break arrives.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_output += m_process.readAllStandardOutput();
            for (qsizetype end = m_output.indexOf('\n'); end >= 0; end = m_output.indexOf('\n')) {
                lines.append(QString::fromUtf8(m_output.left(end)));
                m_output.remove(0, end + 1);
            }
        });
        m_process.start(QStringLiteral(KVX_CHAT_TEST_HOST), arguments);
        if (!m_process.waitForStarted(5000) ||
            !QTest::qWaitFor([&] { return !lineStarting("ready ").isEmpty(); }, 10000))
            return false;
        // The line reads "ready PORT CAP", so "ready 40000 600" gives port 40000 and cap 600. A
        // missing or unreadable number becomes 0, and port 0 counts as a failed start.
        const QStringList ready = lineStarting("ready ").split(' ');
        port = quint16(ready.value(1).toUInt());
        cap = ready.value(2).toInt();
        return port != 0;
    }
    /// Sends `command` and waits for the answer that starts with the same word.
    QString ask(const QByteArray &command)
    {
        // Earlier lines go first, so that an old answer to the same command cannot pass for the
        // new one.
        lines.clear();
        m_process.write(command + '\n');
        // The space belongs to the search, as the answers have the form "probe ok" or "counts 3
        // 2". Without an answer in ten seconds the caller gets an empty string.
        const QString word = QString::fromLatin1(command) + ' ';
        if (!QTest::qWaitFor([&] { return !lineStarting(word).isEmpty(); }, 10000))
            return QString();
        return lineStarting(word);
    }
    QString lineStarting(const QString &start) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(start))
                return line;
        }
        return QString();
    }
    QStringList messages() const { return lines.filter(QRegularExpression("^message: ")); }
    // Takes the number from the VmRSS line of the process's status: "VmRSS:   5120 kB" loses its
    // six-character label and the blanks, and the first word left is 5120. The answer is 0 when
    // the file cannot be opened or has no such line.
    qint64 residentKb() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }

    quint16 port = 0;
    int cap = 0;
    QStringList lines;

private:
    QProcess m_process;
    QByteArray m_output;
};

// A peer that connects and then never reads: what is relayed to it piles up at the host.
class NonReader
{
public:
    NonReader(const QString &address, quint16 port)
    {
        // The small receive buffer is set before connecting, so that the window offered to the
        // host is small from the start and its data soon has nowhere to go.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(QHostAddress(address).toIPv4Address());
        sockaddr_in host{};
        host.sin_family = AF_INET;
        host.sin_port = htons(port);
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Binding comes before connecting so that the host sees a different address for each peer
        // and does not count the crowd as one.
        m_connected = ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0 &&
                      ::connect(m_fd, reinterpret_cast<sockaddr *>(&host), sizeof host) == 0;
    }
    ~NonReader() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    /// True once the host has closed or reset the connection.
    bool dropped() const
    {
        // Polls without waiting and without reading a byte, so that asking does not make room in
        // the receive buffer. POLLHUP and POLLERR are reported even though they are not requested.
        pollfd p{m_fd, POLLRDHUP, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

} // namespace

// What keeps one host from running out of descriptors, memory or time when many peers come and
// go at once or misbehave.
class ChatLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    // With the usual limit of 1,024 descriptors, a crowd of newcomers is turned away while the
    // host can still open files and start threads.
    void descriptorLimitKeepsAReserve()
    {
        // The 700 peers hold two sockets each, so this process alone needs 1,400 descriptors.
        if (!allowDescriptors(4096))
            QSKIP("the hard descriptor limit is too low for the crowd");
        HostProcess host;
        QVERIFY(host.start({"--nofile", "1024"}));
        // The cap must leave more than 200 of the 1,024 descriptors for other uses, and still be
        // large enough for a real chat.
        QVERIFY2(host.cap > 300 && host.cap < 1024 - 200, qPrintable(QString::number(host.cap)));

        // 700 peers ask for 1,400 connections, well above the highest cap accepted here, so some
        // have to be turned away.
        constexpr int crowd = 700;
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int i = 0; i < crowd; ++i) {
            auto peer = std::make_unique<RawPeer>(peerAddress(6, i));
            RawPeer *p = peer.get();
            const QString address = peerAddress(6, i);
            // The nick channel opens when the main one is through. The raw pointer stays valid
            // because moving the unique_ptr into the vector does not move the peer.
            QObject::connect(&p->main, &QTcpSocket::connected, &p->nick, [p, address, &host] {
                p->nick.bind(QHostAddress(address));
                p->nick.connectToHost(QHostAddress::LocalHost, host.port + 1);
            });
            p->main.bind(QHostAddress(address));
            p->main.connectToHost(QHostAddress::LocalHost, host.port);
            peers.push_back(std::move(peer));
            // Connecting is asynchronous; a pause after each 50 peers lets the event loop carry
            // the connections forward.
            if (i % 50 == 49)
                QTest::qWait(20);
        }
        int held = -1;
        QElapsedTimer settling;
        settling.start();
        // Settled when the host's count stays put for a second.
        for (int steady = 0; steady < 4 && settling.elapsed() < 30000; QTest::qWait(250)) {
            // Both channels count against the cap: "counts 310 305" gives 615. If the host does
            // not answer, both numbers read as 0, and the check on held fails.
            const QStringList counts = host.ask("counts").split(' ');
            const int now = counts.value(1).toInt() + counts.value(2).toInt();
            steady = now == held ? steady + 1 : 0;
            held = now;
        }
        QVERIFY2(held > 0 && held <= host.cap, qPrintable(QString::number(held)));
        QCOMPARE(host.ask("probe"), QString("probe ok"));
        QCOMPARE(host.messages(), QStringList());
        const auto turnedAway = std::count_if(peers.begin(), peers.end(), [](const auto &p) {
            return p->closed(p->main) || p->closed(p->nick);
        });
        QVERIFY(turnedAway > 0);
    }

    // Readers that never read are dropped, slowest first, before they hold more than the
    // host's budget for waiting text, and their memory is given back.
    void nonReadersAreDroppedAndTheMemoryGoesBack()
    {
        if (!allowDescriptors(2048))
            QSKIP("the hard descriptor limit is too low");
        HostProcess host;
        QVERIFY(host.start({}));
        RawPeer talker("127.0.8.1");
        QVERIFY(talker.join(host.port));
        talker.registerNick("talker");
        QTest::qWait(200);
        // Measured with the talker already in, so that the growth seen later comes from the idle
        // readers and the text waiting for them.
        const qint64 baseline = host.residentKb();

        std::vector<std::unique_ptr<NonReader>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(std::make_unique<NonReader>(peerAddress(9, i), host.port));
            QVERIFY(idle.back()->connected());
        }
        const QByteArray line(4000, 'z');
        qint64 peak = 0;
        QElapsedTimer running;
        running.start();
        const auto allDropped = [&] {
            return std::all_of(idle.begin(), idle.end(),
                               [](const auto &p) { return p->dropped(); });
        };
        while (!allDropped() && running.elapsed() < 25000) {
            // Keeps the talker's own send queue at 64 KB or more, so the host has new text to
            // relay whenever it reads. The short wait then lets the sockets work.
            while (talker.main.bytesToWrite() < 64 * 1024)
                talker.say(line);
            QTest::qWait(5);
            // The talker gets its own lines back; dropping them keeps this process from growing
            // during the run.
            talker.mainBytes.clear();
            peak = std::max(peak, host.residentKb());
        }
        QVERIFY(allDropped());
        QTest::qWait(1000);
        const qint64 after = host.residentKb();
        qInfo("host resident memory: %lld KB before, %lld KB at the peak, %lld KB after the drop",
              baseline, peak, after);
        if (residentMemoryIsMeaningful) {
            // The figures are in KB: at most 150 MB more at the peak, and at most 24 MB more once
            // the readers are gone.
            QVERIFY2(peak - baseline < 150 * 1024, qPrintable(QString::number(peak - baseline)));
            QVERIFY2(after - baseline < 24 * 1024, qPrintable(QString::number(after - baseline)));
        }
        QCOMPARE(talker.main.state(), QAbstractSocket::ConnectedState);
        QTest::qWait(200);
        talker.mainBytes.clear();
        talker.say("fin");
        // Lines sent earlier may still arrive ahead of this one, so only the end is compared and
        // the wait is long.
        QTRY_VERIFY_WITH_TIMEOUT(talker.mainBytes.endsWith("<talker>: fin"), 20000);
        QCOMPARE(host.messages(), QStringList());
    }

    // Hundreds of participants leaving at once cost the host one short moment.
    void massDisconnectionKeepsTheHostResponsive()
    {
        // Server and peers share this process, so each connection costs two descriptors: 800 peers
        // with two channels make 3,200.
        if (!allowDescriptors(8192))
            QSKIP("the hard descriptor limit is too low for the crowd");
        ChatServer server;
        const quint16 port = startOnFreePorts(server);
        QVERIFY(port != 0);
        constexpr int crowd = 800;
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int i = 0; i < crowd; ++i) {
            auto peer = std::make_unique<RawPeer>(peerAddress(10, i));
            RawPeer *p = peer.get();
            const QString address = peerAddress(10, i);
            const QByteArray nick = "p" + QByteArray::number(i);
            QObject::connect(&p->main, &QTcpSocket::connected, &p->nick, [p, address, port] {
                p->nick.bind(QHostAddress(address));
                p->nick.connectToHost(QHostAddress::LocalHost, port + 1);
            });
            QObject::connect(&p->nick, &QTcpSocket::connected, &p->nick,
                             [p, nick] { p->registerNick(nick); });
            p->main.bind(QHostAddress(address));
            p->main.connectToHost(QHostAddress::LocalHost, port);
            peers.push_back(std::move(peer));
            if (i % 50 == 49)
                QTest::qWait(10);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.nicks().size(), crowd, 30000);

        // All the sockets are aborted before the event loop runs again, so the server meets the
        // departures in one go.
        for (auto &peer : peers) {
            peer->main.abort();
            peer->nick.abort();
        }
        QElapsedTimer sinceTick;
        qint64 longestPause = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &tick,
                         [&] { longestPause = std::max(longestPause, sinceTick.restart() - 5); });
        sinceTick.start();
        tick.start(5);
        QElapsedTimer closing;
        closing.start();
        QTRY_COMPARE_WITH_TIMEOUT(server.nickConnectionCount() + server.mainConnectionCount(), 0,
                                  20000);
        qInfo("%d participants left in %lld ms; longest pause %lld ms", crowd, closing.elapsed(),
              longestPause);
        QVERIFY2(longestPause < 250, qPrintable(QString::number(longestPause)));
    }
};

QTEST_GUILESS_MAIN(ChatLimitsTest)
#include "tst_chatlimits.moc"
