// Usage: bench_startup [--quick] [--rounds N] [--korvanix PROGRAM]
// Time from exec to the first shown frame of the launcher's window and its resident memory once
// idle, against two bare Qt Widgets programs with a window of the same size: one empty, one
// showing one label. Every program runs on the bench's own Xvfb without a window manager and
// its own session bus, in rotating order, each from the same state: the previous one gone, the
// disk synced, the same pause, a fresh settings and runtime folder.
// A first untimed run of every program warms the page cache for all alike and records its
// finished frame: the window as it shows once idle. A timed run's frame is shown when the window
// holds exactly those pixels. Checks: the empty window is one colour, the others show text, every
// program still runs and still shows that frame when its memory is read.
// The bench raises its priority (nice -10, when allowed) so that other work on the machine
// disturbs less; the server and the programs inherit it. Besides the time, it reads the
// processor time of the program's threads at the frame.
// --quick: one round, checks only; its figures are not measurements. --korvanix: another build
// of the launcher, such as a trial of a change, against the same references. --frame-of: a
// build whose launcher's finished frame ours must equal pixel for pixel (the frame before a
// change that should only move work out of the way).
// The goals against the one-label window: at most 1.15 times its time and 4 MB more.
#include "FrameWatch.h"
#include "Median.h"
#include "PrivateBus.h"
#include "PrivateDisplay.h"
#include "RunInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FrameTimeoutMs = 20000;
constexpr int SettleMs = 300;
constexpr int DarkLimit = 96; // below this grey level a pixel belongs to text
constexpr int TextPixels = 20;
constexpr int Priority = -10;
constexpr double TimeGoal = 1.15;
constexpr double MemoryGoalMb = 4;

enum class Content { Uniform, Text };

struct Side
{
    Side(const char *name, QString program, Content content)
        : name(name), program(std::move(program)), content(content)
    {}

    const char *name;
    QString program;
    Content content;
    std::vector<double> startMs;
    std::vector<double> cpuMs;
    std::vector<double> residentMb;
    QByteArray frame; // its finished frame, recorded by the untimed first run
};

struct Sample
{
    double startMs;
    double cpuMs;
    double residentMb;
};

double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Time on a processor of all the program's threads so far, which the load of other programs
// on the machine changes far less than the time to the frame.
double cpuMs(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return total;
}

int darkPixels(const QByteArray &image)
{
    int dark = 0;
    for (qsizetype i = 0; i + 3 < image.size(); i += 4) {
        const auto *pixel = reinterpret_cast<const uint8_t *>(image.constData() + i);
        if ((pixel[0] + pixel[1] + pixel[2]) / 3 < DarkLimit)
            ++dark;
    }
    return dark;
}

bool isUniform(const QByteArray &image)
{
    for (qsizetype i = 4; i + 3 < image.size(); i += 4) {
        if (image.mid(i, 3) != image.left(3))
            return false;
    }
    return true;
}

QString contentFault(const Side &side, const QByteArray &image)
{
    if (side.content == Content::Uniform && !isUniform(image))
        return QStringLiteral("the empty window is not one colour");
    if (side.content == Content::Text && darkPixels(image) < TextPixels)
        return QStringLiteral("the window shows no text");
    return {};
}

struct Run
{
    FrameWatch &watch;
    QString display;
    QString bus;
    int idleMs;
};

// Starts the side's program; with no recorded frame yet, records its finished one instead of
// timing it.
std::optional<Sample> runOnce(const Run &run, Side &side, QString &fault)
{
    QTemporaryDir home; // fresh settings and single-instance marker for every run
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SESSION_MANAGER"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), run.display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), run.bus);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(side.program);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    // The same state before every side: the last program gone, the disk idle, a pause.
    ::sync();
    QThread::msleep(SettleMs);
    run.watch.reset();

    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted()) {
        fault = QStringLiteral("cannot start: %1").arg(process.errorString());
        return std::nullopt;
    }
    const auto running = [&process] { return process.state() == QProcess::Running; };
    const auto stop = [&process] {
        process.kill();
        process.waitForFinished();
    };
    const auto window =
        run.watch.waitForMainWindow(process.processId(), clock, FrameTimeoutMs, running);
    if (!window) {
        fault = running() ? QStringLiteral("mapped no main window") : QStringLiteral("ended early");
        stop();
        return std::nullopt;
    }
    const bool recording = side.frame.isEmpty();
    std::optional<double> shownMs;
    double shownCpuMs = 0;
    if (!recording) {
        shownMs = run.watch.waitForImage(*window, side.frame, clock, FrameTimeoutMs, running);
        if (!shownMs) {
            fault = QStringLiteral("never showed its finished frame");
            stop();
            return std::nullopt;
        }
        shownCpuMs = cpuMs(process.processId());
    }
    QThread::msleep(run.idleMs);
    const QByteArray idle = run.watch.image(*window);
    const double resident = residentMb(process.processId());
    if (!running())
        fault = QStringLiteral("ended after its first frame");
    else if (recording)
        fault = contentFault(side, idle);
    else if (idle != side.frame)
        fault = QStringLiteral("changed its frame after the first one");
    stop();
    if (!fault.isEmpty())
        return std::nullopt;
    if (recording)
        side.frame = idle;
    return Sample{shownMs.value_or(0), shownCpuMs, resident};
}

double least(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

// The medians, and the least times: on a busy machine the run that other work disturbed least.
void compare(const Side &ours, const Side &reference, bool withGoal)
{
    const double time = median(ours.startMs) / median(reference.startMs);
    const double memory = median(ours.residentMb) - median(reference.residentMb);
    std::printf("%s against %s: time %.2fx (least %.2fx, processor %.2fx), memory %+.1f MB",
                ours.name, reference.name, time, least(ours.startMs) / least(reference.startMs),
                median(ours.cpuMs) / median(reference.cpuMs), memory);
    if (withGoal)
        std::printf(" (goal <= %.2fx: %s; <= %+.0f MB: %s)", TimeGoal,
                    time <= TimeGoal ? "met" : "NOT met", MemoryGoalMb,
                    memory <= MemoryGoalMb ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    const int roundsAt = int(arguments.indexOf(QStringLiteral("--rounds")));
    const int rounds =
        quick ? 1 : std::max(1, roundsAt > 0 ? arguments.value(roundsAt + 1).toInt() : 15);
    const int idleMs = quick ? 1000 : 2000;
    const int programAt = int(arguments.indexOf(QStringLiteral("--korvanix")));
    const QString korvanix =
        programAt > 0 ? arguments.value(programAt + 1) : QStringLiteral(KORVANIX_PROGRAM);
    const int frameOfAt = int(arguments.indexOf(QStringLiteral("--frame-of")));
    const QString frameOf = frameOfAt > 0 ? arguments.value(frameOfAt + 1) : QString();
    RunInfo::printStart("startup", QStringLiteral(KVX_SOURCE_DIR));

    // Ahead of the machine's other work, the server and every program alike (they inherit it);
    // a check alone leaves the other tests of the run their share.
    const bool raised = !quick && ::setpriority(PRIO_PROCESS, 0, Priority) == 0;
    PrivateDisplay display;
    if (display.name().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(display.error()));
        return 2;
    }
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(bus.error()));
        return 2;
    }
    FrameWatch watch(display.name());
    if (!watch.isConnected()) {
        std::fprintf(stderr, "cannot connect to Xvfb on %s\n", qPrintable(display.name()));
        return 2;
    }

    std::vector<Side> sides = {
        {"empty window", QStringLiteral(EMPTY_PROGRAM), Content::Uniform},
        {"one-label window", QStringLiteral(LABEL_PROGRAM), Content::Text},
        {"korvanix", korvanix, Content::Text},
    };
    const Run run{watch, display.name(), bus.address(), idleMs};
    if (!frameOf.isEmpty()) {
        // The other build's finished frame becomes ours to match: the untimed run and every
        // timed one must show exactly these pixels.
        Side before("korvanix before", frameOf, Content::Text);
        QString fault;
        if (!runOnce(run, before, fault)) {
            std::fprintf(stderr, "%s: %s\n", before.name, qPrintable(fault));
            return 1;
        }
        sides[2].frame = before.frame;
    }
    for (int round = -1; round < rounds; ++round) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            // Each side takes each place in the order equally often.
            Side &side = sides[(i + std::size_t(round + 1)) % sides.size()];
            QString fault;
            const auto sample = runOnce(run, side, fault);
            if (!sample) {
                std::fprintf(stderr, "%s: %s\n", side.name, qPrintable(fault));
                return 1;
            }
            if (round >= 0) {
                side.startMs.push_back(sample->startMs);
                side.cpuMs.push_back(sample->cpuMs);
                side.residentMb.push_back(sample->residentMb);
            }
        }
    }

    std::printf("%s%d rounds, medians, %u cores, Xvfb %s without window manager, %s\n",
                quick ? "quick (checks only, not a measurement): " : "", rounds,
                std::thread::hardware_concurrency(), qPrintable(display.name()),
                raised ? "nice -10" : "normal priority");
    for (const Side &side : sides) {
        std::printf("%-17s first frame %6.1f ms (least %.1f), processor %5.1f ms, idle resident "
                    "%5.1f MB\n",
                    side.name, median(side.startMs),
                    *std::min_element(side.startMs.begin(), side.startMs.end()), median(side.cpuMs),
                    median(side.residentMb));
    }
    compare(sides[2], sides[1], true);
    compare(sides[2], sides[0], false);
    std::printf("first frame: every timed frame equal pixel for pixel to the finished one%s\n",
                frameOf.isEmpty() ? "" : qPrintable(QStringLiteral(" of ") + frameOf));
    RunInfo::printEnd();
    return 0;
}
