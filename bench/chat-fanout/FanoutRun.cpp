/*
 * Measures the same kind of chat fan-out with Qt sockets: participants join, a timer sends
 * numbered lines from a few of them in turn, and receivers match the numbers to send times. Chat
 * sockets run in the thread that calls run(), while nick sockets live in a separate thread, so
 * their traffic does not hold up the arrival stamps. Waiting is done in nested event loops, which
 * keep the socket and timer slots running. Joining must finish before the first line is sent,
 * because before that an IRC participant treats its input as registration replies.
 */
#include "FanoutRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTimer>

#include <algorithm>

#include <functional>
#include <unistd.h>

namespace {
const QByteArray channel = "#bench";

// Counts from the first call, when the static clock is started, so the values are useful only as
// differences from one another.
qint64 nowNs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.nsecsElapsed();
}
} // namespace

qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 cpuMicroseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The command name may itself contain blanks and parentheses, so splitting starts after the
    // last ')' and the blank behind it. That makes the process state field 0 and the two CPU times
    // fields 11 and 12.
    const QByteArray text = stat.readAll();
    // Fields after the parenthesised command name; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    // The result is no finer than one clock tick: at 100 ticks a second, 250 ticks become 2500000
    // and the smallest step is 10000.
    return ticks * 1000000 / sysconf(_SC_CLK_TCK);
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // A real event loop: sockets are handled the moment they are ready, so arrival stamps are
    // not delayed by polling.
    if (done())
        return true;
    // The condition is tested every 2 ms between socket events, and the single shot ends the loop
    // at the timeout. The final call of done() decides the result, so a condition met just at the
    // timeout still counts.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// A fifth of the participants send, but at least 1 and at most 10: 3 participants give 1 sender,
// 30 give 6 and 100 give 10.
FanoutRun::FanoutRun(Wire wire, quint16 port, qint64 serverPid, int participants, int lines,
                     int intervalMs)
    : m_wire(wire), m_port(port), m_serverPid(serverPid), m_count(participants), m_lines(lines),
      m_intervalMs(intervalMs), m_senders(std::max(1, std::min(10, participants / 5)))
{
    // This object only ties work to the nick thread: functions invoked on it run there, and as
    // parent of the nick sockets it deletes them with itself.
    m_nickOwner = new QObject;
    m_nickOwner->moveToThread(&m_nickThread);
    m_nickThread.start();
}

FanoutRun::~FanoutRun()
{
    for (auto &p : m_participants) {
        // The signals are cut first, so that aborting does not call back into an object that is
        // being destroyed.
        p->main.disconnect();
        p->main.abort();
    }
    // The owner and its sockets must be deleted in the thread they live in. The blocking call
    // needs that thread's event loop still running, so quit() can only come afterwards.
    QMetaObject::invokeMethod(
        m_nickOwner, [this] { delete m_nickOwner; }, Qt::BlockingQueuedConnection);
    m_nickThread.quit();
    m_nickThread.wait();
}

QString FanoutRun::addressOf(int index)
{
    return QStringLiteral("127.1.%1.%2").arg(index / 250).arg(index % 250 + 1);
}

// Opens the main connections in batches and waits for each batch before the next. With our server
// a participant counts as joined once connected, and its nick follows on the second port; with IRC
// it counts only after the replies handled in received().
bool FanoutRun::joinAll()
{
    constexpr int batch = 50; // stays within the listeners' backlog
    for (int first = 0; first < m_count; first += batch) {
        const int last = std::min(m_count, first + batch);
        for (int i = first; i < last; ++i) {
            auto p = std::make_unique<Participant>();
            Participant *raw = p.get();
            const QByteArray name = "u" + QByteArray::number(i);
            const QHostAddress address(addressOf(i));
            QObject::connect(&raw->main, &QIODevice::readyRead, &raw->main,
                             [this, i] { received(i); });
            if (m_wire == Wire::Ours) {
                QObject::connect(&raw->main, &QTcpSocket::connected, &raw->main,
                                 [this, raw, address, name] {
                                     raw->joined = true;
                                     // Posted to the nick thread, so the address and name are
                                     // captured by value; the locals of this loop are gone when it
                                     // runs.
                                     QMetaObject::invokeMethod(m_nickOwner, [this, address, name] {
                                         auto *nick = new QTcpSocket(m_nickOwner);
                                         QObject::connect(nick, &QTcpSocket::connected, nick,
                                                          [this, nick, name] {
                                                              nick->write(name);
                                                              ++m_nicksSent;
                                                          });
                                         // The nick channel's input is read and dropped, so that
                                         // unread data does not pile up on it.
                                         QObject::connect(nick, &QIODevice::readyRead, nick,
                                                          [nick] { nick->readAll(); });
                                         nick->bind(address);
                                         nick->connectToHost(QHostAddress::LocalHost, m_port + 1);
                                     });
                                 });
            } else {
                QObject::connect(&raw->main, &QTcpSocket::connected, &raw->main, [raw, name] {
                    raw->main.write("NICK " + name + "\r\nUSER " + name + " 0 * :" + name + "\r\n");
                });
            }
            raw->main.bind(address);
            raw->main.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            raw->main.connectToHost(QHostAddress::LocalHost, m_port);
            // Participants are appended in index order, which is what lets received(i) and
            // sendLine() find them by number.
            m_participants.push_back(std::move(p));
        }
        const auto countJoined = [this] {
            return int(std::count_if(m_participants.begin(), m_participants.end(),
                                     [](const auto &p) { return p->joined; }));
        };
        if (!waitUntil([&] { return countJoined() == last; }, 20000))
            return false;
    }
    if (m_wire == Wire::Ours && !waitUntil([&] { return m_nicksSent == m_count; }, 20000))
        return false;
    // Let the registrations settle (our list goes out two seconds after the last change).
    waitUntil([] { return false; }, 3000);
    return true;
}

// Collects input for one participant. Until an IRC participant has joined, only the two replies of
// its registration matter and chat is not looked at; after that each line number found yields a
// latency.
void FanoutRun::received(int index)
{
    Participant &p = *m_participants[index];
    p.pending += p.main.readAll();
    const qint64 now = nowNs();
    if (m_wire == Wire::Irc && !p.joined) {
        if (p.pending.contains(" 001 ")) {
            p.main.write("JOIN " + channel + "\r\n");
            p.pending.clear();
        } else if (p.pending.contains(" 366 ")) {
            p.joined = true;
            p.pending.clear();
        }
        return;
    }
    // Lines look like "L<seq>." whatever the server wraps around them; merged or split reads
    // are taken apart here.
    qsizetype consumed = 0;
    for (qsizetype at = p.pending.indexOf('L'); at >= 0; at = p.pending.indexOf('L', at + 1)) {
        qsizetype end = at + 1;
        while (end < p.pending.size() && p.pending[end] >= '0' && p.pending[end] <= '9')
            ++end;
        if (end == p.pending.size())
            break; // the rest has not arrived yet
        if (p.pending[end] == '.' && end > at + 1) {
            const int seq = p.pending.mid(at + 1, end - at - 1).toInt();
            // Numbers outside the run are ignored, which also protects the index into m_sentAt.
            // The sender's own echo is skipped because the expected total leaves it out.
            if (seq >= 0 && seq < int(m_sentAt.size()) && senderOf(seq) != index) {
                m_latencies.push_back(now - m_sentAt[seq]);
                m_lastReceipt = now;
            }
            consumed = end + 1;
        }
    }
    const qsizetype newline = p.pending.lastIndexOf('\n');
    // Removes what has been counted. On IRC, complete lines without a marker go as well, up to the
    // last newline; with no newline the position is -1 and the result 0, so nothing extra is cut.
    p.pending.remove(0, std::max(consumed, m_wire == Wire::Irc ? newline + 1 : consumed));
}

void FanoutRun::sendLine(int seq)
{
    Participant &p = *m_participants[senderOf(seq)];
    const QByteArray text = "L" + QByteArray::number(seq) + ".";
    // Stamped before the write, so the time spent handing the line to the socket is part of its
    // latency.
    m_sentAt[seq] = nowNs();
    p.main.write(m_wire == Wire::Ours ? text : "PRIVMSG " + channel + " :" + text + "\r\n");
}

// Takes memory around the joins and CPU around the sending, then turns the collected latencies
// into the result. A run that loses lines still returns its figures, with ok false and a count in
// the error.
FanoutRun::Result FanoutRun::run()
{
    Result result;
    const qint64 before = residentKb(m_serverPid);
    if (!joinAll()) {
        result.error = QStringLiteral("participants did not all join");
        return result;
    }
    const qint64 after = residentKb(m_serverPid);
    result.kbPerParticipant = double(after - before) / m_count;

    m_sentAt.assign(m_lines, 0);
    m_latencies.reserve(size_t(m_lines) * m_count);
    // Each line should reach everybody but its sender: 20 lines among 50 participants make 980
    // receipts.
    result.expected = qint64(m_lines) * (m_count - 1);
    const qint64 cpuBefore = cpuMicroseconds(m_serverPid);
    const qint64 start = nowNs();
    QTimer pace;
    int next = 0;
    // Each timeout sends one line, so the first goes out one interval after the start; once all
    // are sent, further timeouts do nothing.
    QObject::connect(&pace, &QTimer::timeout, &pace, [&] {
        if (next < m_lines)
            sendLine(next++);
    });
    pace.setTimerType(Qt::PreciseTimer);
    pace.start(m_intervalMs);
    waitUntil([&] { return qint64(m_latencies.size()) >= result.expected; },
              m_lines * m_intervalMs + 20000);
    pace.stop();
    result.serverCpuUsPerLine = double(cpuMicroseconds(m_serverPid) - cpuBefore) / m_lines;

    result.delivered = qint64(m_latencies.size());
    // Without this exit the percentile lookup below would compute size() - 1 on an empty vector
    // and read outside it.
    if (m_latencies.empty()) {
        result.error = QStringLiteral("no line arrived");
        return result;
    }
    std::sort(m_latencies.begin(), m_latencies.end());
    const auto at = [&](double q) {
        return m_latencies[std::min(m_latencies.size() - 1, size_t(q * m_latencies.size()))] / 1e6;
    };
    result.p50Ms = at(0.50);
    result.p99Ms = at(0.99);
    result.linesPerSecond = result.delivered / ((m_lastReceipt - start) / 1e9);
    result.ok = result.delivered == result.expected;
    if (!result.ok)
        result.error =
            QStringLiteral("%1 of %2 lines arrived").arg(result.delivered).arg(result.expected);
    return result;
}
