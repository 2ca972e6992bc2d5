// chat-fanout: N participants on our chat server and on ngircd (one channel), measured the same
// way in one run: the host's CPU for the joins, paced lines from a few senders (send-to-receipt
// latency of every line at every other participant), a burst of lines from one sender, and our
// host's memory before and after it drops peers that never read. Lines end in CR LF, and every
// receiver counts the lines that arrive whole and in order.
//   chat-fanout [--quick] [--sizes 50,200,500] [--lines 200] [--interval 20] [--repeat 3]
//               [--burst 2000] [--burst-sizes 2,50,200,500,1000,2000] [--register 1000]
//               [--nonreaders 1000]
// Everything runs on loopback; both servers are started privately for each run and stopped by
// their PID.
#include "Fanout.h"
#include "Median.h"
#include "NonReaders.h"

#include "chat/ChatServer.h"
#include "common/KorError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

using Wire = Fanout::Wire;

// The child side of ServerProcess: startOurs launches this program with --serve and waits for the
// word "ready", which is printed only after start has returned. If the port cannot be used the
// process exits with 1, and the parent goes on to another port.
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

// Finds a port whose successor is free as well, since Fanout opens the nick channels of our server
// on port + 1. Both are released on return, so another process may still take one; that is why
// ServerProcess makes several attempts. Gives 0 when no pair was found.
quint16 freePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer a;
        if (!a.listen(QHostAddress::LocalHost, 0))
            continue;
        QTcpServer b;
        // The first socket still listens while the second is tried, so both ports are free at the
        // same moment. The limit keeps port + 1 within the valid range.
        if (a.serverPort() < 65534 && b.listen(QHostAddress::LocalHost, a.serverPort() + 1))
            return a.serverPort();
    }
    return 0;
}

// Blocks for at most about 200 ms, and drops the probe at once instead of closing it gracefully.
bool accepting(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

// A fresh server of ours or ngircd's for one run, ended by its PID when the run is over.
class ServerProcess
{
public:
    // Each attempt uses a new pair of ports. A failed one is ended before the next, because the
    // same QProcess object is started again. After ten failures port is still 0, which callers
    // must test before using the server.
    ServerProcess(Wire wire, const QString &ngircd) : m_wire(wire)
    {
        for (int attempt = 0; attempt < 10 && port == 0; ++attempt) {
            const quint16 candidate = freePort();
            if (wire == Wire::Ours ? startOurs(candidate) : startIrc(candidate, ngircd))
                port = candidate;
            else
                end();
        }
    }
    ~ServerProcess() { end(); }
    // The process whose CPU and memory Fanout reads.
    int pid() const { return int(m_process.processId()); }
    /// The reference server's last words, for a failed run.
    std::string logTail() const
    {
        QFile log(m_dir.filePath(QStringLiteral("ngircd.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QList<QByteArray> lines = log.readAll().split('\n');
        // Keeps the last 12 pieces. A log of 40 lines that ends in a line break splits into 41,
        // the last one empty, so mid(29) shows 11 lines of text.
        return lines.mid(std::max<qsizetype>(0, lines.size() - 12)).join('\n').toStdString();
    }

    // Set once the server has shown that it is up; 0 means that none is running.
    quint16 port = 0;

private:
    // Waits for up to about ten seconds, in steps of 100 ms, and returns early when the child
    // exits.
    bool startOurs(quint16 candidate)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--serve"), QString::number(candidate)});
        m_process.start();
        QByteArray output;
        for (int i = 0; i < 100 && m_process.waitForStarted(); ++i) {
            m_process.waitForReadyRead(100);
            // Collected over all reads, as the word may arrive in pieces.
            output += m_process.readAllStandardOutput();
            if (output.contains("ready"))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    // Writes a private configuration, starts ngircd with it and waits until the port accepts a
    // connection, as ngircd gives no sign that is read here.
    bool startIrc(quint16 candidate, const QString &program)
    {
        const QString conf = m_dir.filePath(QStringLiteral("ngircd.conf"));
        QFile file(conf);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The operator entry and the channel must agree with the OPER and JOIN commands that
        // Fanout sends. The limits of 0 lift ngircd's caps on connections and joins, which a large
        // crowd would reach, and the long ping times keep its timeouts out of a run.
        file.write(QStringLiteral("[Global]\nName = bench.localhost\nInfo = bench\n"
                                  "Listen = 127.0.0.1\nPorts = %1\nMotdPhrase = bench\n"
                                  "[Limits]\nMaxConnections = 0\nMaxConnectionsIP = 0\n"
                                  "MaxJoins = 0\nPingTimeout = 600\nPongTimeout = 600\n"
                                  "[Options]\nDNS = no\nIdent = no\nPAM = no\n"
                                  "[Operator]\nName = bench\nPassword = bench\n"
                                  "[Channel]\nName = #bench\nModes = n\n")
                       .arg(candidate)
                       .toUtf8());
        // Closed before the start, so that the text is on disk when ngircd reads it.
        file.close();
        m_process.setProgram(program);
        // With -n the server stays in the foreground, so the PID known to QProcess is that of the
        // server itself.
        m_process.setArguments({QStringLiteral("-n"), QStringLiteral("-f"), conf});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // A file rather than a pipe: Qt's event loop does not run while Fanout measures, so a pipe
        // would not be emptied and could block the server once full. It is also what logTail
        // reads.
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("ngircd.log")));
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        for (int i = 0; i < 100; ++i) {
            if (accepting(candidate))
                return true;
            // Serves as the pause between two probes and ends sooner if the process exits.
            m_process.waitForFinished(100);
        }
        return false;
    }
    // Asks politely first and kills after three seconds; the second wait collects the ended
    // process. Does nothing when no process runs, so it can follow a failed start as well as a
    // complete run.
    void end()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    Wire m_wire;
    // Holds the configuration and the log, and is removed with this object; the log has to be read
    // while the object lives.
    QTemporaryDir m_dir;
    QProcess m_process;
};

const char *nameOf(Wire wire)
{
    return wire == Wire::Ours ? "ours" : "ngircd";
}

// Runs `body` on a fresh server of each kind, `repeat` times, the order alternating, so that a
// busy moment of the machine and the state of the machine before a run hit both alike.
template <typename Result>
void alternate(int repeat, const QString &ngircd,
               const std::function<Result(Wire, const ServerProcess &)> &body,
               std::vector<Result> &ours, std::vector<Result> &irc, bool &allOk)
{
    // With three repeats the order is ours, ngircd; ngircd, ours; ours, ngircd. A failed run is
    // stored too, so each list ends up with one entry per repeat and runsOk can show "2/3".
    for (int r = 0; r < repeat; ++r) {
        for (const Wire wire :
             r % 2 == 0 ? std::vector{Wire::Ours, Wire::Irc} : std::vector{Wire::Irc, Wire::Ours}) {
            // Lives for one pass of the inner loop, so the previous server has ended before the
            // next one starts and the two do not compete for the CPU.
            ServerProcess server(wire, ngircd);
            Result result;
            if (server.port == 0)
                result.error = std::string(nameOf(wire)) + " did not start";
            else
                result = body(wire, server);
            // The log is printed here because the server object, and its directory with it, goes
            // away at the end of this pass. allOk is only ever lowered, so a later success does
            // not hide a failure.
            if (!result.ok) {
                std::printf("  %s: FAILED: %s\n", nameOf(wire), result.error.c_str());
                if (wire == Wire::Irc)
                    std::printf("%s\n", server.logTail().c_str());
                allOk = false;
            }
            (wire == Wire::Ours ? ours : irc).push_back(result);
        }
    }
}

// The field is a pointer to member, such as &Fanout::Join::cpuMs, so one function serves both Join
// and Delivery; integer fields are converted to double.
template <typename Result, typename Field>
double medianOf(const std::vector<Result> &runs, Field field)
{
    std::vector<double> values;
    for (const Result &r : runs)
        values.push_back(double(r.*field));
    return median(values);
}

// Correctness is judged by every run, never by a median.
template <typename Result, typename Field>
double minimumOf(const std::vector<Result> &runs, Field field)
{
    // Starts from the first run, since starting from 0 would hide any larger minimum; without runs
    // the result is 0.
    double least = runs.empty() ? 0 : double(runs.front().*field);
    for (const Result &r : runs)
        least = std::min(least, double(r.*field));
    return least;
}

// Times are medians of the runs that succeeded; a run whose participants could not all join
// delivered nothing and judges nothing.
std::vector<Fanout::Delivery> succeeded(const std::vector<Fanout::Delivery> &runs)
{
    // Leaves out runs with lost, cut or repeated lines, whose times would not be comparable.
    std::vector<Fanout::Delivery> good;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(good),
                 [](const Fanout::Delivery &d) { return d.ok; });
    return good;
}

std::vector<Fanout::Delivery> delivered(const std::vector<Fanout::Delivery> &runs)
{
    // A run that failed to join keeps linesEach at its default of 0, while deliver sets it to the
    // number of lines sent. Runs that lost lines therefore stay in, and their losses show in the
    // table.
    std::vector<Fanout::Delivery> sent;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(sent),
                 [](const Fanout::Delivery &d) { return d.linesEach > 0; });
    return sent;
}

QString runsOk(const std::vector<Fanout::Delivery> &runs)
{
    return QStringLiteral("%1/%2").arg(succeeded(runs).size()).arg(runs.size());
}

template <typename Result, typename Field>
double sumOf(const std::vector<Result> &runs, Field field)
{
    double sum = 0;
    for (const Result &r : runs)
        sum += double(r.*field);
    return sum;
}

double ratio(double a, double b)
{
    // Gives 0 instead of dividing by zero when ngircd has no time to compare with.
    return b > 0 ? a / b : 0;
}

// The burst's time before every line was made whole was 0.21-0.38 of ngircd's, measured from 50
// participants up: no more now.
constexpr double burstGoal = 0.38;
// Below this size the ratio is printed without a verdict.
constexpr int burstGoalFrom = 50;

// A missing measurement takes precedence: met is ignored unless measured holds.
const char *verdict(bool measured, bool met)
{
    return !measured ? "not measured" : met ? "met" : "NOT met";
}

// Runs in the source directory through -C, so the bench can be started from anywhere. An empty
// result stands for git that is missing, slow or failing, as well as for a command that printed
// nothing.
QString git(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("git"),
                  QStringList{QStringLiteral("-C"), QStringLiteral(KVX_SOURCE_DIR)} + arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The commit the bench was built from, and whether the chat's files differ from it.
QString commit()
{
    const QString head =
        git({QStringLiteral("rev-parse"), QStringLiteral("--short=12"), QStringLiteral("HEAD")});
    if (head.isEmpty())
        return QStringLiteral("unknown");
    // The porcelain format prints one line per changed or untracked file under the two paths, and
    // nothing when they match the commit.
    const QString changed =
        git({QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("--"),
             QStringLiteral("src/chat"), QStringLiteral("bench/chat-fanout")});
    return changed.isEmpty() ? head : head + QStringLiteral(" with uncommitted chat changes");
}

QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

// Runs the joins, the paced lines, the bursts and the peers that never read, in that order,
// collecting correctness in allOk. Exits with 0 when it held, 1 when ngircd is not installed and 2
// otherwise; the goals are printed but do not change the exit code. With --serve it is a server
// instead and none of this runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // a long run shows its progress
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption serveOption("serve", "Run our chat server on PORT.", "port");
    const QCommandLineOption quickOption("quick", "Small sizes, correctness only.");
    const QCommandLineOption sizesOption("sizes", "Participant counts, paced.", "list");
    const QCommandLineOption linesOption("lines", "Paced lines per run.", "count");
    const QCommandLineOption intervalOption("interval", "Milliseconds between lines.", "ms");
    const QCommandLineOption repeatOption("repeat", "Runs per server and size.", "count");
    const QCommandLineOption burstOption("burst", "Lines in a burst.", "count");
    const QCommandLineOption burstSizesOption("burst-sizes", "Participant counts, burst.", "list");
    const QCommandLineOption registerOption("register", "Participants that join.", "count");
    const QCommandLineOption nonReadersOption("nonreaders", "Peers that never read.", "count");
    parser.addOptions({serveOption, quickOption, sizesOption, linesOption, intervalOption,
                       repeatOption, burstOption, burstSizesOption, registerOption,
                       nonReadersOption});
    parser.process(app);
    // Handled before the search for ngircd and the measurements, as the child needs neither.
    if (parser.isSet(serveOption))
        return serve(quint16(parser.value(serveOption).toUInt()));

    // A thousand participants hold two thousand sockets here.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        // Raising the soft limit up to the hard one needs no privilege. The servers started later
        // inherit it, and they need a descriptor for each connection too.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const bool quick = parser.isSet(quickOption);
    const auto value = [&](const QCommandLineOption &option, const QString &full,
                           const QString &small) {
        return parser.isSet(option) ? parser.value(option) : quick ? small : full;
    };
    const auto numbers = [](const QString &list) {
        std::vector<int> values;
        for (const QString &item : list.split(','))
            values.push_back(item.toInt());
        return values;
    };
    const std::vector<int> sizes = numbers(value(sizesOption, "50,200,500", "20"));
    const std::vector<int> burstSizes =
        numbers(value(burstSizesOption, "2,50,200,500,1000,2000", "2,20"));
    const int lines = value(linesOption, "200", "20").toInt();
    const int interval = value(intervalOption, "20", "5").toInt();
    // At least one run, so that each server has a result to print.
    const int repeat = std::max(1, value(repeatOption, "3", "1").toInt());
    const int burst = value(burstOption, "2000", "200").toInt();
    const int joiners = value(registerOption, "1000", "60").toInt();
    const int nonReaders = value(nonReadersOption, "1000", "40").toInt();
    // Given to join and also used as the number of columns in the wave tables, so the two stay
    // equal.
    constexpr int waves = 4;

    // Searches just these directories, not the PATH, which often lacks the sbin ones for ordinary
    // users.
    const QString ngircd =
        QStandardPaths::findExecutable("ngircd", {"/usr/sbin", "/usr/local/sbin", "/usr/bin"});
    if (ngircd.isEmpty()) {
        std::fprintf(stderr, "ngircd not found (Debian package ngircd)\n");
        return 1;
    }
    bool allOk = true;
    std::printf("%s; %d-byte lines with their CR LF; medians of %d runs per server, order "
                "alternating\ncommit %s; load %s at the start\n",
                quick ? "quick run: correctness only" : "full run", Fanout::lineBytes, repeat,
                qPrintable(commit()), qPrintable(load()));

    // Joins: the host's CPU for everybody, and per join in each of four waves.
    std::printf("\n%d participants join in %d waves (host CPU)\n", joiners, waves);
    std::printf("%-7s %12s %40s %12s\n", "server", "total ms", "us per join, wave by wave",
                "KB/particip");
    std::vector<Fanout::Join> joinOurs, joinIrc;
    // Each run builds a temporary Fanout, whose sockets are closed before alternate ends the
    // server.
    alternate<Fanout::Join>(
        repeat, ngircd,
        [&](Wire wire, const ServerProcess &server) {
            return Fanout(wire, server.port, server.pid(), joiners, 1).join(waves);
        },
        joinOurs, joinIrc, allOk);
    // Per wave, the median over the runs that measured it (a negative value did not).
    const auto waveMedians = [&](const std::vector<Fanout::Join> &runs,
                                 std::vector<double> Fanout::Join::*field) {
        // A run that failed early has fewer waves and is skipped for the later ones. If three runs
        // give 30, -1 and 34 for a wave, the median is that of 30 and 34; a wave without values
        // becomes -1, which columns prints as a dash.
        std::vector<double> medians;
        for (int w = 0; w < waves; ++w) {
            std::vector<double> values;
            for (const Fanout::Join &j : runs) {
                if ((j.*field).size() > size_t(w) && (j.*field)[size_t(w)] >= 0)
                    values.push_back((j.*field)[size_t(w)]);
            }
            medians.push_back(values.empty() ? -1 : median(values));
        }
        return medians;
    };
    // Each value takes ten characters, dash or number, so four waves fill the 40 characters of the
    // table column.
    const auto columns = [](const std::vector<double> &values) {
        QString text;
        for (const double v : values)
            text += v < 0 ? QStringLiteral("         -") : QString::asprintf(" %9.1f", v);
        return text;
    };
    const std::vector<double> oursPerJoin = waveMedians(joinOurs, &Fanout::Join::cpuUsPerJoin);
    const std::vector<double> oursBeforeList =
        waveMedians(joinOurs, &Fanout::Join::cpuUsPerJoinBeforeList);
    // The rest of each join after the host was seen idle. It is a difference of two medians, not a
    // median of differences, and stays -1 when the idle point was not found.
    std::vector<double> oursListPart;
    for (int w = 0; w < waves; ++w)
        oursListPart.push_back(oursBeforeList[size_t(w)] < 0
                                   ? -1
                                   : oursPerJoin[size_t(w)] - oursBeforeList[size_t(w)]);
    std::printf("%-7s %12.1f %40s %12.1f\n", "ours", medianOf(joinOurs, &Fanout::Join::cpuMs),
                qPrintable(columns(oursPerJoin)),
                medianOf(joinOurs, &Fanout::Join::kbPerParticipant));
    std::printf("%-20s %40s\n", "  until its list", qPrintable(columns(oursBeforeList)));
    std::printf("%-20s %40s\n", "  the list to all", qPrintable(columns(oursListPart)));
    std::printf("%-7s %12.1f %40s %12.1f\n", "ngircd", medianOf(joinIrc, &Fanout::Join::cpuMs),
                qPrintable(columns(waveMedians(joinIrc, &Fanout::Join::cpuUsPerJoin))),
                medianOf(joinIrc, &Fanout::Join::kbPerParticipant));
    std::printf("ours: list bytes per join, received by all together %19s\n",
                qPrintable(columns(waveMedians(joinOurs, &Fanout::Join::listBytesPerJoin))));

    // Paced lines.
    std::printf("\n%d lines, one every %d ms, sent in turn by up to 10 participants\n", lines,
                interval);
    std::printf("%-7s %5s %10s %10s %12s %12s %12s %8s %6s\n", "server", "N", "p50 ms", "p99 ms",
                "cpu ms", "lines each", "fewest whole", "cut", "ok");
    // Kept until the end, where the goals are judged after all tables.
    struct Paced
    {
        int n;
        double oursP99, ircP99;
        bool ok;
    };
    std::vector<Paced> paced;
    for (const int n : sizes) {
        std::vector<Fanout::Delivery> ours, irc;
        // Each size has its own flag, so a failure here leaves the goals of the other sizes
        // measurable; it is merged into allOk afterwards.
        bool ok = true;
        alternate<Fanout::Delivery>(
            repeat, ngircd,
            [&](Wire wire, const ServerProcess &server) {
                // A fifth of the participants send, within 1 to 10: 4 of 20, 10 of 50 and still 10
                // of 500. The others only receive, and fewestWhole is judged on them.
                Fanout fanout(wire, server.port, server.pid(), n, std::max(1, std::min(10, n / 5)));
                const Fanout::Join joined = fanout.join(waves);
                // Turns a failed join into a failed delivery with linesEach at 0, which keeps it
                // out of the line counts.
                if (!joined.ok) {
                    Fanout::Delivery failed;
                    failed.error = joined.error;
                    return failed;
                }
                return fanout.paced(lines, interval);
            },
            ours, irc, ok);
        allOk = allOk && ok;
        // Times come from the runs that succeeded, line counts from those that sent anything, so a
        // run with losses is visible without distorting the times.
        for (const auto *runs : {&ours, &irc}) {
            const auto good = succeeded(*runs);
            const auto sent = delivered(*runs);
            std::printf(
                "%-7s %5d %10.3f %10.3f %12.1f %12lld %12lld %8lld %6s\n",
                runs == &ours ? "ours" : "ngircd", n, medianOf(good, &Fanout::Delivery::p50Ms),
                medianOf(good, &Fanout::Delivery::p99Ms), medianOf(good, &Fanout::Delivery::cpuMs),
                (long long)medianOf(sent, &Fanout::Delivery::linesEach),
                (long long)minimumOf(sent, &Fanout::Delivery::fewestWhole),
                (long long)sumOf(sent, &Fanout::Delivery::linesCut), qPrintable(runsOk(*runs)));
        }
        paced.push_back({n, medianOf(succeeded(ours), &Fanout::Delivery::p99Ms),
                         medianOf(succeeded(irc), &Fanout::Delivery::p99Ms), ok});
        std::fflush(stdout);
    }

    // Bursts.
    std::printf("\n%d lines written at once by one participant\n", burst);
    std::printf("%-7s %5s %12s %12s %12s %12s %8s %6s\n", "server", "N", "seconds", "cpu ms",
                "lines each", "fewest whole", "cut", "ok");
    // Filled by position further down, so the order of the fields matters.
    struct Burst
    {
        int n;
        double ours, irc;
        bool whole;    // every line whole at every receiver of ours, in every run that sent
        bool measured; // both servers have a run that succeeded
    };
    std::vector<Burst> bursts;
    for (const int n : burstSizes) {
        std::vector<Fanout::Delivery> ours, irc;
        bool ok = true;
        alternate<Fanout::Delivery>(
            repeat, ngircd,
            [&](Wire wire, const ServerProcess &server) {
                // One sender, the first participant, whose lines go to the n - 1 others.
                Fanout fanout(wire, server.port, server.pid(), n, 1);
                const Fanout::Join joined = fanout.join(waves);
                if (!joined.ok) {
                    Fanout::Delivery failed;
                    failed.error = joined.error;
                    return failed;
                }
                return fanout.burst(burst);
            },
            ours, irc, ok);
        allOk = allOk && ok;
        for (const auto *runs : {&ours, &irc}) {
            const auto good = succeeded(*runs);
            const auto sent = delivered(*runs);
            std::printf(
                "%-7s %5d %12.3f %12.1f %12lld %12lld %8lld %6s\n",
                runs == &ours ? "ours" : "ngircd", n, medianOf(good, &Fanout::Delivery::seconds),
                medianOf(good, &Fanout::Delivery::cpuMs),
                (long long)medianOf(sent, &Fanout::Delivery::linesEach),
                (long long)minimumOf(sent, &Fanout::Delivery::fewestWhole),
                (long long)sumOf(sent, &Fanout::Delivery::linesCut), qPrintable(runsOk(*runs)));
        }
        // Judged over all runs of ours that sent, good or not. linesEach is the same in each of
        // them, so its median is simply that number: with 2000 lines, one receiver with 1999 in
        // one run makes this false.
        const auto sent = delivered(ours);
        const bool whole = !sent.empty() && sumOf(sent, &Fanout::Delivery::linesCut) == 0 &&
                           minimumOf(sent, &Fanout::Delivery::fewestWhole) ==
                               medianOf(sent, &Fanout::Delivery::linesEach);
        bursts.push_back({n, medianOf(succeeded(ours), &Fanout::Delivery::seconds),
                          medianOf(succeeded(irc), &Fanout::Delivery::seconds), whole,
                          !succeeded(ours).empty() && !succeeded(irc).empty()});
        std::fflush(stdout);
    }

    // Peers that never read (ours only: the reference has its own send-queue limit).
    std::printf("\n%d registered peers that never read, one participant sending %d-byte lines\n",
                nonReaders, 4000);
    // Starts as failed, with ok false, so a server that does not start needs no more than an error
    // text. The block below ends the server before the figures are printed.
    NonReaderDrop drop;
    {
        ServerProcess server(Wire::Ours, ngircd);
        if (server.port == 0)
            drop.error = "ours did not start";
        else
            drop = dropNonReaders(server.port, server.pid(), nonReaders);
    }
    if (drop.ok)
        std::printf("host resident memory: %.1f MB registered, %.1f MB at the peak, %.1f MB one "
                    "second after the last was dropped (%.2f s after the first line)\n",
                    drop.beforeKb / 1024.0, drop.peakKb / 1024.0, drop.afterKb / 1024.0,
                    drop.seconds);
    else
        std::printf("  ours: FAILED: %s\n", drop.error.c_str());
    // A failure here also decides the exit code.
    allOk = allOk && drop.ok;

    // The quick sizes are too small for times to mean anything, so no goals are judged then.
    if (!quick) {
        const double joinMs = medianOf(joinOurs, &Fanout::Join::cpuMs);
        std::printf("\ngoal: %d joins under 1 s of host CPU: %.1f ms: %s\n", joiners, joinMs,
                    verdict(!joinOurs.empty() && joinOurs.front().ok, joinMs < 1000));
        // Here a single failed run of either server makes the size "not measured", because p.ok
        // covers all its runs. The bursts are less strict and need one good run of each server.
        for (const Paced &p : paced)
            std::printf("goal: paced N=%d, p99 at most ngircd's (ratio ours / ngircd %.2f): %s\n",
                        p.n, ratio(p.oursP99, p.ircP99), verdict(p.ok, p.oursP99 <= p.ircP99));
        // Wholeness passes true as measured: a size at which no run of ours sent anything has
        // whole false and is reported as NOT met, not as unmeasured.
        for (const Burst &b : bursts) {
            std::printf("goal: burst at N=%d, every line whole at every receiver in every run: "
                        "%s\n",
                        b.n, verdict(true, b.whole));
            if (b.n < burstGoalFrom)
                std::printf("burst at N=%d: time ratio %.2f (no time goal below %d "
                            "participants, where a burst takes a few milliseconds)\n",
                            b.n, ratio(b.ours, b.irc), burstGoalFrom);
            else
                std::printf("goal: burst at N=%d, time at most %.2f of ngircd's (ratio %.2f): "
                            "%s\n",
                            b.n, burstGoal, ratio(b.ours, b.irc),
                            verdict(b.measured, b.ours <= burstGoal * b.irc));
        }
    }
    // Printed again so that a reader can compare it with the load at the start and see whether the
    // machine was busy.
    std::printf("\nload %s at the end\n", qPrintable(load()));
    std::printf("%s\n", allOk ? "every line arrived whole, once, at every participant"
                              : "CORRECTNESS FAILED");
    return allOk ? 0 : 2;
}
