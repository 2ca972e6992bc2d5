#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <functional>

#include <memory>
#include <vector>

// One measured run: N participants join a server, a few of them take turns sending paced lines,
// and every receiver stamps each line's arrival against its send time.
class FanoutRun
{
public:
    enum class Wire { Ours, Irc };

    struct Result
    {
        double p50Ms = 0;
        double p99Ms = 0;
        double linesPerSecond = 0;
        double kbPerParticipant = 0;
        double serverCpuUsPerLine = 0; // user + system time of the server process
        qint64 delivered = 0;
        qint64 expected = 0;
        bool ok = false;
        QString error;
    };

    FanoutRun(Wire wire, quint16 port, qint64 serverPid, int participants, int lines,
              int intervalMs);
    ~FanoutRun();

    Result run();

private:
    struct Participant
    {
        QTcpSocket main;
        QByteArray pending;
        bool joined = false;
    };

    bool joinAll();
    void received(int index);
    void sendLine(int seq);
    int senderOf(int seq) const { return seq % m_senders; }
    static QString addressOf(int index);

    Wire m_wire;
    quint16 m_port;
    qint64 m_serverPid;
    int m_count;
    int m_lines;
    int m_intervalMs;
    int m_senders;
    std::vector<std::unique_ptr<Participant>> m_participants;
    // Our nick channels live on a thread of their own, so that the sockets that carry the lines
    // are the only ones the measuring loop polls, as with the one-connection reference.
    QThread m_nickThread;
    QObject *m_nickOwner = nullptr;
    std::atomic<int> m_nicksSent{0};
    std::vector<qint64> m_sentAt;
    std::vector<qint64> m_latencies;
    qint64 m_lastReceipt = 0;
};

/// Resident memory of a process in KiB, 0 when unknown.
qint64 residentKb(qint64 pid);
/// User + system CPU time of a process in microseconds, 0 when unknown.
qint64 cpuMicroseconds(qint64 pid);
/// Processes events until `done` holds or `timeoutMs` passes; true when it holds.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);
