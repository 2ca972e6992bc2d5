// Splits and joins a 2 GiB file with the suite's command line and with coreutils (split -b,
// cat), several rounds each, and prints the median time ratios and our peak memory; then
// measures how late the window's event loop runs during a split of the same file.
#include "FakeToolHost.h"
#include "splitter/Tkorplitter.h"

#include "ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 fileSize = 2LL << 30;
constexpr qint64 pieceBytes = 100LL << 20; // a multiple of 2048: the same pieces from both tools

struct Timing
{
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

Timing runTimed(const QStringList &command)
{
    std::vector<QByteArray> storage;
    for (const QString &part : command)
        storage.push_back(part.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    ::sync(); // earlier writes are not charged to this run
    Timing timing;
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            ::dup2(quiet, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return timing;
    timing.seconds = clock.nsecsElapsed() / 1e9;
    timing.peakKb = usage.ru_maxrss;
    timing.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return timing;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool makeSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937_64 random(7);
    std::vector<quint64> block((16 << 20) / sizeof(quint64));
    for (quint64 &word : block)
        word = random();
    for (qint64 done = 0; done < fileSize; done += 16 << 20) {
        block[0] = done; // no two blocks alike
        if (file.write(reinterpret_cast<const char *>(block.data()), 16 << 20) != 16 << 20)
            return false;
    }
    return file.flush();
}

void clear(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

QStringList gnuPieces(const QString &folder)
{
    QStringList pieces;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        pieces.append(QDir(folder).filePath(name));
    return pieces;
}

QString quoted(const QString &path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// The longest wait beyond its interval of a 10 ms timer while the window splits `source`.
double eventLoopDelay(const QString &source, const QString &folder)
{
    ScriptedPrompter prompter;
    prompter.fileAnswers.enqueue(folder);
    FakeToolHost host;
    Tkorplitter window(host);
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("rutapartible"))->setText(source);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last - 10'000'000);
        last = now;
    });
    QTimer done;
    done.setInterval(1);
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!prompter.messages.isEmpty())
            QApplication::quit();
    });
    clock.start();
    tick.start();
    done.start();
    window.findChild<QPushButton *>(QStringLiteral("separapartible"))->click();
    QApplication::exec();
    std::fprintf(stderr, "  window: %s\n",
                 qPrintable(prompter.messages.value(0).replace('\r', ' ')));
    return worst / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString korvanix = QStringLiteral(KVX_EXECUTABLE);
    QString where = QDir::tempPath();
    int rounds = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--korvanix"))
            korvanix = args[i + 1];
        else if (args[i] == QLatin1String("--dir"))
            where = args[i + 1];
        else if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(0, args[i + 1].toInt());
    }
    QTemporaryDir dir(where + QStringLiteral("/kvx-bench-XXXXXX"));
    const QString source = dir.filePath(QStringLiteral("fuente.bin"));
    std::fprintf(stderr, "creating a 2 GiB file in %s\n", qPrintable(dir.path()));
    if (!dir.isValid() || !makeSource(source)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    const QString ours = dir.filePath(QStringLiteral("ours"));
    const QString gnu = dir.filePath(QStringLiteral("gnu"));
    const QString joined = dir.filePath(QStringLiteral("joined"));

    std::vector<double> splitOurs, splitGnu, joinOurs, joinGnu;
    long peakKb = 0;
    for (int round = 0; round < rounds; ++round) {
        clear(ours);
        clear(gnu);
        const Timing a =
            runTimed({korvanix, QStringLiteral("split"), source, QStringLiteral("--size"),
                      QStringLiteral("100M"), QStringLiteral("--to"), ours});
        const Timing b =
            runTimed({QStringLiteral("split"), QStringLiteral("-b"), QString::number(pieceBytes),
                      QStringLiteral("-a"), QStringLiteral("3"), QStringLiteral("-d"), source,
                      gnu + QStringLiteral("/fuente.bin.")});
        clear(joined);
        const Timing c =
            runTimed({korvanix, QStringLiteral("join"), ours + QStringLiteral("/fuente.bin.kvt"),
                      QStringLiteral("--to"), joined});
        QStringList cat{QStringLiteral("cat")};
        for (const QString &piece : gnuPieces(gnu))
            cat.append(quoted(piece));
        const Timing d = runTimed({QStringLiteral("sh"), QStringLiteral("-c"),
                                   cat.join(QLatin1Char(' ')) + QStringLiteral(" > ") +
                                       quoted(joined + QStringLiteral("/cat.bin"))});
        if (!a.ok || !b.ok || !c.ok || !d.ok) {
            std::fprintf(stderr, "a run failed in round %d\n", round + 1);
            return 1;
        }
        splitOurs.push_back(a.seconds);
        splitGnu.push_back(b.seconds);
        joinOurs.push_back(c.seconds);
        joinGnu.push_back(d.seconds);
        peakKb = std::max({peakKb, a.peakKb, c.peakKb});
        std::fprintf(stderr, "round %d: split %.3f s (split -b %.3f s), join %.3f s (cat %.3f s)\n",
                     round + 1, a.seconds, b.seconds, c.seconds, d.seconds);
    }
    const double splitRatio = rounds ? median(splitGnu) / median(splitOurs) : 0;
    const double joinRatio = rounds ? median(joinGnu) / median(joinOurs) : 0;
    std::printf("split ratio (split -b / korvanix split, median of %d): %.2f\n", rounds,
                splitRatio);
    std::printf("join ratio (cat / korvanix join, median of %d): %.2f\n", rounds, joinRatio);
    std::printf("korvanix peak memory: %.1f MB\n", peakKb / 1024.0);

    clear(ours);
    clear(joined);
    ::sync();
    const double delay = eventLoopDelay(source, ours + QLatin1Char('/'));
    std::printf("window event-loop delay during a 2 GiB split: %.1f ms\n", delay);
    const bool met = splitRatio >= 1.0 && joinRatio >= 1.0 && peakKb < 30 * 1024 && delay < 50;
    std::printf("goals (ratios >= 1.0, memory < 30 MB, delay < 50 ms): %s\n",
                met ? "met" : "NOT met");
    return 0;
}
