// chat-fanout: N participants on our chat server and on ngircd (one channel), the same paced
// lines sent by a few of them, send-to-receipt latency at every other participant.
//   chat-fanout [--sizes 50,200,500] [--lines 200] [--interval 20]
// Everything runs on loopback; both servers are started privately and stopped by their PID.
#include "FanoutRun.h"

#include "chat/ChatServer.h"
#include "common/KorError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

int serve(quint16 port)
{
    ChatServer server;
    try {
        server.start(port);
    } catch (const KorError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

quint16 freePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer a;
        if (!a.listen(QHostAddress::LocalHost, 0))
            continue;
        QTcpServer b;
        if (a.serverPort() < 65534 && b.listen(QHostAddress::LocalHost, a.serverPort() + 1))
            return a.serverPort();
    }
    return 0;
}

bool accepting(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

// A server process of ours or ngircd's, ended by its PID when the run is over.
class ServerProcess
{
public:
    /// Our server on a free pair of ports; returns the main port, 0 when it cannot start.
    quint16 startOurs()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const quint16 port = freePort();
            m_process.setProgram(QCoreApplication::applicationFilePath());
            m_process.setArguments({QStringLiteral("--serve"), QString::number(port)});
            m_process.start();
            QByteArray output;
            if (m_process.waitForStarted() &&
                waitUntil(
                    [&] {
                        output += m_process.readAllStandardOutput();
                        return output.contains("ready") ||
                               m_process.state() == QProcess::NotRunning;
                    },
                    10000) &&
                output.contains("ready"))
                return port;
            m_process.kill();
            m_process.waitForFinished(3000);
        }
        return 0;
    }
    bool startIrc(quint16 port, const QString &program)
    {
        const QString conf = m_dir.filePath(QStringLiteral("ngircd.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("[Global]\nName = bench.localhost\nInfo = bench\n"
                                  "Listen = 127.0.0.1\nPorts = %1\nMotdPhrase = bench\n"
                                  "[Limits]\nMaxConnections = 0\nMaxConnectionsIP = 0\n"
                                  "MaxJoins = 0\nPingTimeout = 600\nPongTimeout = 600\n"
                                  "[Options]\nDNS = no\nIdent = no\nPAM = no\n"
                                  "[Channel]\nName = #bench\nModes = n\n")
                       .arg(port)
                       .toUtf8());
        file.close();
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("-n"), QStringLiteral("-f"), conf});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        return m_process.waitForStarted() && waitUntil([&] { return accepting(port); }, 10000);
    }
    qint64 pid() const { return m_process.processId(); }
    ~ServerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

void printRow(const char *server, int n, const FanoutRun::Result &r)
{
    std::printf("%-7s %5d %10.3f %10.3f %12.0f %12.1f %12.0f  %s\n", server, n, r.p50Ms, r.p99Ms,
                r.linesPerSecond, r.kbPerParticipant, r.serverCpuUsPerLine,
                r.ok ? "" : qPrintable(r.error));
}

FanoutRun::Result runOurs(int n, int lines, int interval)
{
    ServerProcess server;
    const quint16 port = server.startOurs();
    if (port == 0) {
        FanoutRun::Result failed;
        failed.error = QStringLiteral("our server did not start");
        return failed;
    }
    return FanoutRun(FanoutRun::Wire::Ours, port, server.pid(), n, lines, interval).run();
}

FanoutRun::Result runIrc(int n, int lines, int interval, const QString &ngircd)
{
    const quint16 port = freePort();
    ServerProcess server;
    if (!server.startIrc(port, ngircd)) {
        FanoutRun::Result failed;
        failed.error = QStringLiteral("ngircd did not start");
        return failed;
    }
    return FanoutRun(FanoutRun::Wire::Irc, port, server.pid(), n, lines, interval).run();
}

// Each figure is the median of its own column; a failed run makes the whole row failed.
FanoutRun::Result median(QList<FanoutRun::Result> runs)
{
    FanoutRun::Result result = runs.first();
    for (const FanoutRun::Result &r : runs) {
        if (!r.ok)
            return r;
    }
    const auto mid = [&](auto field) {
        QList<double> values;
        for (const FanoutRun::Result &r : runs)
            values.append(r.*field);
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    result.p50Ms = mid(&FanoutRun::Result::p50Ms);
    result.p99Ms = mid(&FanoutRun::Result::p99Ms);
    result.linesPerSecond = mid(&FanoutRun::Result::linesPerSecond);
    result.kbPerParticipant = mid(&FanoutRun::Result::kbPerParticipant);
    result.serverCpuUsPerLine = mid(&FanoutRun::Result::serverCpuUsPerLine);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption serveOption("serve", "Run our chat server on PORT.", "port");
    const QCommandLineOption sizesOption("sizes", "Participant counts.", "list", "50,200,500");
    const QCommandLineOption linesOption("lines", "Lines sent per run.", "count", "200");
    const QCommandLineOption intervalOption("interval", "Milliseconds between lines.", "ms", "20");
    const QCommandLineOption repeatOption("repeat", "Runs per server and size (medians shown).",
                                          "count", "3");
    parser.addOptions({serveOption, sizesOption, linesOption, intervalOption, repeatOption});
    parser.process(app);
    if (parser.isSet(serveOption))
        return serve(quint16(parser.value(serveOption).toUInt()));

    const QString ngircd =
        QStandardPaths::findExecutable("ngircd", {"/usr/sbin", "/usr/local/sbin", "/usr/bin"});
    if (ngircd.isEmpty()) {
        std::fprintf(stderr, "ngircd not found (Debian package ngircd)\n");
        return 1;
    }
    const int lines = parser.value(linesOption).toInt();
    const int interval = parser.value(intervalOption).toInt();
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    std::printf("%d lines, one every %d ms, sent in turn by up to 10 participants; median of %d "
                "runs\n",
                lines, interval, repeat);
    std::printf("%-7s %5s %10s %10s %12s %12s %12s\n", "server", "N", "p50 ms", "p99 ms", "lines/s",
                "KB/particip", "cpu us/line");
    struct Pair
    {
        int n;
        FanoutRun::Result ours;
        FanoutRun::Result irc;
    };
    QList<Pair> pairs;
    bool allOk = true;
    for (const QString &size : parser.value(sizesOption).split(',')) {
        const int n = size.toInt();
        QList<FanoutRun::Result> ours;
        QList<FanoutRun::Result> irc;
        // Alternating runs, so that a busy moment of the machine hits both servers alike.
        for (int r = 0; r < repeat; ++r) {
            ours.append(runOurs(n, lines, interval));
            irc.append(runIrc(n, lines, interval, ngircd));
        }
        Pair pair{n, median(ours), median(irc)};
        printRow("ours", n, pair.ours);
        printRow("ngircd", n, pair.irc);
        std::fflush(stdout);
        allOk = allOk && pair.ours.ok && pair.irc.ok;
        pairs.append(pair);
    }

    std::printf("\nratios ours / ngircd (below 1 means ours is faster or smaller)\n");
    std::printf("%5s %10s %10s %12s %12s %12s\n", "N", "p50", "p99", "lines/s", "KB/particip",
                "cpu/line");
    for (const Pair &p : pairs) {
        const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("%5d %10.2f %10.2f %12.2f %12.2f %12.2f\n", p.n,
                    ratio(p.ours.p50Ms, p.irc.p50Ms), ratio(p.ours.p99Ms, p.irc.p99Ms),
                    ratio(p.ours.linesPerSecond, p.irc.linesPerSecond),
                    ratio(p.ours.kbPerParticipant, p.irc.kbPerParticipant),
                    ratio(p.ours.serverCpuUsPerLine, p.irc.serverCpuUsPerLine));
    }
    const Pair &largest = pairs.constLast();
    const bool measured = largest.ours.ok && largest.irc.ok;
    std::printf("\ngoal at N=%d: p99 ours %.3f ms <= ngircd %.3f ms: %s; memory %.1f KB < 64 KB "
                "per participant: %s\n",
                largest.n, largest.ours.p99Ms, largest.irc.p99Ms,
                !measured                                 ? "not measured"
                : largest.ours.p99Ms <= largest.irc.p99Ms ? "met"
                                                          : "NOT met",
                largest.ours.kbPerParticipant,
                !measured                            ? "not measured"
                : largest.ours.kbPerParticipant < 64 ? "met"
                                                     : "NOT met");
    return allOk ? 0 : 2;
}
