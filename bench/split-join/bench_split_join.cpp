// Splits and joins a large file with the suite's command line and with coreutils in the same
// run, at two piece sizes, and prints for each side the copy time and the copy + sync time
// (medians), their ratios with the goal beside each, and our peak memory; then measures how late
// the window's event loop runs while it splits the same file and joins its pieces. Our split
// writes its .crc and our join checks it, so the split is compared with `split -b` alone and
// with `split -b` followed by `crc32` of the source (what a user runs to get both), the join
// with `cat`. Every output is checked against the source, the CRC printed by crc32 included.
// Every side starts from the same state: no output files, nothing dirty, the page cache dropped,
// its inputs read back into the cache and the same amount of memory touched just before it (a
// machine that hands freed memory back to its host must fetch it again, for every side alike);
// the order turns from round to round, and every round is printed.
//
//   bench_split_join [--dir FOLDER] [--rounds N] [--quick] [--korvanix PATH]
//
// --quick: small sizes and one round, correctness only (the test run uses it).
#include "FakeToolHost.h"
#include "Median.h"
#include "RunInfo.h"
#include "ScriptedPrompter.h"
#include "splitter/FileHandle.h"
#include "splitter/PieceNaming.h"
#include "splitter/SplitterMessages.h"
#include "splitter/Tkorplitter.h"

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
#include <functional>
#include <linux/magic.h>
#include <random>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

struct Settings
{
    QString korvanix = QStringLiteral(KVX_EXECUTABLE);
    QString where = QDir::tempPath();
    int rounds = 3;
    bool quick = false;
    qint64 fileSize = 2LL << 30;
    // Our sizes and the bytes GNU split gets for the same pieces (ours are multiples of 2048).
    struct Piece
    {
        QString ours;
        qint64 bytes;
        QString label;
    };
    std::vector<Piece> pieces{{QStringLiteral("100M"), 100LL << 20, QStringLiteral("100 MiB")},
                              {QStringLiteral("1400K"), 1400832, QStringLiteral("1400 KB")}};
};

struct Timing
{
    double copy = 0;
    double synced = 0; // copy + sync
    long peakKb = 0;
};

class Failure : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void check(bool ok, const QString &what)
{
    if (!ok)
        throw Failure(what.toStdString());
}

// Runs `command` to its end: the time until it exits, then until the file system holding
// `folder` has written everything.
Timing runTimed(const QStringList &command, const QString &folder)
{
    std::vector<QByteArray> storage;
    for (const QString &part : command)
        storage.push_back(QFile::encodeName(part));
    std::vector<char *> argv;
    for (QByteArray &part : storage)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    check(folderFd >= 0, QStringLiteral("cannot open %1").arg(folder));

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
    const bool waited = child > 0 && ::wait4(child, &status, 0, &usage) == child;
    timing.copy = clock.nsecsElapsed() / 1e9;
    const bool synced = ::syncfs(folderFd) == 0;
    timing.synced = clock.nsecsElapsed() / 1e9;
    ::close(folderFd);
    check(waited && WIFEXITED(status) && WEXITSTATUS(status) == 0 && synced,
          QStringLiteral("failed: %1").arg(command.join(QLatin1Char(' '))));
    timing.peakKb = usage.ru_maxrss;
    return timing;
}

// Writes the source and returns its CRC-32, against which our .crc files are checked.
quint32 makeSource(const QString &path, qint64 size)
{
    uLong crc = ::crc32(0, nullptr, 0);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly), QStringLiteral("cannot write %1").arg(path));
    std::mt19937_64 random(7);
    constexpr qint64 block = 16 << 20;
    std::vector<quint64> words(block / sizeof(quint64));
    for (quint64 &word : words)
        word = random();
    for (qint64 done = 0; done < size; done += block) {
        words[0] = done; // no two blocks alike
        const qint64 n = std::min(block, size - done);
        check(file.write(reinterpret_cast<const char *>(words.data()), n) == n,
              QStringLiteral("cannot write %1").arg(path));
        crc = ::crc32(crc, reinterpret_cast<const Bytef *>(words.data()), uInt(n));
    }
    check(file.flush(), QStringLiteral("cannot write %1").arg(path));
    file.close();
    ::sync();
    return quint32(crc);
}

// Reads the whole file, so that both sides find it in the cache.
void warm(const QString &path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), QStringLiteral("cannot read %1").arg(path));
    while (!file.read(16 << 20).isEmpty()) {
    }
}

void empty(const QString &folder)
{
    QDir(folder).removeRecursively();
    check(QDir().mkpath(folder), QStringLiteral("cannot create %1").arg(folder));
}

// Waits until the disk holding `folder` has no request in flight (the discards and journal
// writes of the files just deleted included); nothing to wait for on a file system in memory.
void settle(const QString &folder)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return;
    QFile inflight(QStringLiteral("/sys/dev/block/%1:%2/inflight")
                       .arg(major(info.st_dev))
                       .arg(minor(info.st_dev)));
    QElapsedTimer clock;
    clock.start();
    for (int quiet = 0; quiet < 5 && clock.elapsed() < 20000;) {
        if (!inflight.open(QIODevice::ReadOnly))
            return;
        const QList<QByteArray> counts = inflight.readAll().simplified().split(' ');
        inflight.close();
        const bool idle = std::all_of(counts.begin(), counts.end(),
                                      [](const QByteArray &count) { return count == "0"; });
        quiet = idle ? quiet + 1 : 0;
        ::usleep(50000);
    }
}

// Drops the clean page cache (as root); false when the kernel refuses.
bool dropCaches()
{
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2 && drop.flush();
}

// Writes to every page of `bytes` of fresh memory, then gives it back: the memory the side is
// about to fill with its output is then at hand, whatever happened to it before.
void touchMemory(qint64 bytes)
{
    void *memory =
        ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    check(memory != MAP_FAILED, QStringLiteral("cannot touch %1 bytes").arg(bytes));
    const long page = ::sysconf(_SC_PAGESIZE);
    for (qint64 at = 0; at < bytes; at += page)
        static_cast<volatile char *>(memory)[at] = 1;
    ::munmap(memory, size_t(bytes));
}

bool g_drop = true;    // drop the page cache before each side (not in the quick run)
bool g_dropped = true; // every drop so far succeeded
qint64 g_touch = 0;    // bytes of memory touched before each side

// The same state before each side: no outputs of any, nothing dirty, the disk idle, the page
// cache dropped, the inputs cached again and the same memory touched.
void level(const std::vector<QString> &outputs, const QStringList &inputs)
{
    for (const QString &folder : outputs)
        empty(folder);
    ::sync();
    settle(inputs.first());
    if (g_drop)
        g_dropped = dropCaches() && g_dropped;
    for (const QString &input : inputs)
        warm(input);
    touchMemory(g_touch);
}

QStringList filesIn(const QString &folder)
{
    QStringList files;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files.append(QDir(folder).filePath(name));
    return files;
}

// `pieces` in order hold exactly the source's bytes, each but the last `pieceBytes` long.
void checkPieces(const QStringList &pieces, const QString &source, qint64 pieceBytes)
{
    QFile whole(source);
    check(whole.open(QIODevice::ReadOnly), QStringLiteral("cannot read %1").arg(source));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QFile piece(pieces.at(i));
        check(piece.open(QIODevice::ReadOnly), QStringLiteral("missing %1").arg(pieces.at(i)));
        check(i + 1 == pieces.size() || piece.size() == pieceBytes,
              QStringLiteral("wrong size: %1").arg(pieces.at(i)));
        while (!piece.atEnd()) {
            const QByteArray bytes = piece.read(16 << 20);
            check(bytes == whole.read(bytes.size()),
                  QStringLiteral("wrong bytes in %1").arg(pieces.at(i)));
        }
    }
    check(whole.atEnd(), QStringLiteral("pieces short of %1").arg(source));
}

QStringList ourPieces(const QString &folder, const QString &name)
{
    QStringList pieces;
    for (int n = 1;; ++n) {
        const QString piece = PieceNaming::pieceName(QDir(folder).filePath(name), n);
        if (!QFileInfo::exists(piece))
            return pieces;
        pieces.append(piece);
    }
}

QString quoted(const QString &path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

struct Side
{
    QString name;
    std::function<Timing()> run;
    std::function<void()> verify;
    std::vector<double> copy = {};
    std::vector<double> synced = {};
};

// Runs every side `rounds` times, turning which goes first, each from the same state; the first
// side is ours. Every round is printed.
void compare(const QString &what, std::vector<Side *> sides, int rounds,
             const std::vector<QString> &outputs, const QStringList &inputs, long &peakKb)
{
    Side *ours = sides.front();
    for (int round = 0; round < rounds; ++round) {
        for (Side *side : sides) {
            level(outputs, inputs);
            const Timing timing = side->run();
            side->verify();
            side->copy.push_back(timing.copy);
            side->synced.push_back(timing.synced);
            std::printf("  %s, round %d, %-18s copy %7.3f s, copy+sync %7.3f s\n", qPrintable(what),
                        round + 1, qPrintable(side->name), timing.copy, timing.synced);
            std::fflush(stdout);
            if (side == ours)
                peakKb = std::max(peakKb, timing.peakKb);
        }
        std::rotate(sides.begin(), sides.begin() + 1, sides.end());
    }
}

// A ratio with its goal beside it; a goal of 0 is none.
QString against(double ratio, double goal)
{
    if (goal <= 0)
        return QStringLiteral("ratio %1 (no goal)").arg(ratio, 0, 'f', 2);
    return QStringLiteral("ratio %1 (goal >= %2: %3)")
        .arg(ratio, 0, 'f', 2)
        .arg(goal, 0, 'f', 2)
        .arg(ratio >= goal ? QStringLiteral("met") : QStringLiteral("NOT MET"));
}

int g_missed = 0; // goals not met

void report(const QString &what, const Side &ours, const Side &theirs, double copyGoal,
            double syncedGoal)
{
    const double copyOurs = median(ours.copy);
    const double copyTheirs = median(theirs.copy);
    const double syncedOurs = median(ours.synced);
    const double syncedTheirs = median(theirs.synced);
    const double copyRatio = copyTheirs / copyOurs;
    const double syncedRatio = syncedTheirs / syncedOurs;
    g_missed +=
        (copyGoal > 0 && copyRatio < copyGoal) + (syncedGoal > 0 && syncedRatio < syncedGoal);
    std::printf("%-24s vs %-18s copy: ours %6.3f s, theirs %6.3f s, %s | copy+sync: ours %6.3f "
                "s, theirs %6.3f s, %s\n",
                qPrintable(what), qPrintable(theirs.name), copyOurs, copyTheirs,
                qPrintable(against(copyRatio, copyGoal)), syncedOurs, syncedTheirs,
                qPrintable(against(syncedRatio, syncedGoal)));
    std::fflush(stdout);
}

// Whether `folder` lies on a file system in memory.
bool inMemory(const QString &folder)
{
    struct statfs info;
    return ::statfs(QFile::encodeName(folder).constData(), &info) == 0 &&
           (info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC);
}

// The longest wait beyond its interval of a 10 ms timer from `start()` until `done()` holds.
double eventLoopDelay(const std::function<void()> &start, const std::function<bool()> &done)
{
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
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (done())
            QApplication::quit();
    });
    clock.start();
    tick.start();
    watch.start();
    start();
    QApplication::exec();
    return worst / 1e6;
}

// The window's event-loop delay while it splits `source` at 1400 KB into `folder`; the pieces
// are checked.
double splitDelay(const QString &source, const QString &folder)
{
    ScriptedPrompter prompter;
    prompter.fileAnswers.enqueue(folder);
    FakeToolHost host;
    Tkorplitter window(host);
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("rutapartible"))->setText(source);
    const double delay = eventLoopDelay(
        [&] { window.findChild<QPushButton *>(QStringLiteral("separapartible"))->click(); },
        [&] { return !prompter.messages.isEmpty(); });
    check(prompter.messages.value(0).startsWith(QStringLiteral("Proceso finalizado.")),
          QStringLiteral("window: %1").arg(prompter.messages.value(0)));
    checkPieces(ourPieces(folder, QFileInfo(source).fileName()), source, 1400832);
    return delay;
}

// The window's event-loop delay while it joins the set of `index` into `folder` (until it
// asks whether to delete the pieces: no); the joined file is checked against `source`.
double joinDelay(const QString &index, const QString &folder, const QString &source)
{
    ScriptedPrompter prompter;
    prompter.fileAnswers.enqueue(index);
    FakeToolHost host;
    Tkorplitter window(host);
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("selecionabuton"))->click();
    auto *join = window.findChild<QPushButton *>(QStringLiteral("pegalo"));
    check(join->isEnabled(), QStringLiteral("window: the set of %1 is not listed").arg(index));
    prompter.fileAnswers.enqueue(folder);
    const double delay =
        eventLoopDelay([&] { join->click(); }, [&] { return !prompter.questions.isEmpty(); });
    const QString target = folder + QFileInfo(source).fileName();
    check(prompter.messages.contains(SplitterMessages::joined(target)),
          QStringLiteral("window: %1").arg(prompter.messages.join(QLatin1String(" | "))));
    checkPieces({target}, source, FileHandle::sizeOf(source));
    return delay;
}

Settings parse(const QStringList &args)
{
    Settings settings;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const bool value = i + 1 < args.size();
        if (args[i] == QLatin1String("--quick"))
            settings.quick = true;
        else if (args[i] == QLatin1String("--korvanix") && value)
            settings.korvanix = args[++i];
        else if (args[i] == QLatin1String("--dir") && value)
            settings.where = args[++i];
        else if (args[i] == QLatin1String("--rounds") && value)
            settings.rounds = std::max(1, args[++i].toInt());
        else
            throw Failure("usage: bench_split_join [--dir FOLDER] [--rounds N] [--quick] "
                          "[--korvanix PATH]");
    }
    if (settings.quick) {
        settings.rounds = 1;
        settings.fileSize = (24LL << 20) + 12345;
        settings.pieces.front() = {QStringLiteral("4M"), 4LL << 20, QStringLiteral("4 MiB")};
    }
    return settings;
}

void run(const Settings &settings)
{
    QTemporaryDir dir(settings.where + QStringLiteral("/kvx-bench-XXXXXX"));
    check(dir.isValid(), QStringLiteral("cannot create a folder in %1").arg(settings.where));
    const QString name = QStringLiteral("fuente.bin");
    const QString source = dir.filePath(name);
    std::fprintf(stderr, "creating a file of %lld bytes in %s\n",
                 static_cast<long long>(settings.fileSize), qPrintable(dir.path()));
    const quint32 sourceCrc = makeSource(source, settings.fileSize);
    // The output of a side and some room for the sides' own memory.
    g_touch = settings.fileSize + (256LL << 20);
    // The quick run only checks the outputs; it leaves the machine's cache alone.
    g_drop = !settings.quick;
    const QByteArray crcFile =
        "filename=" + name.toUtf8() + "\r\nsize=" + QByteArray::number(settings.fileSize) +
        "\r\ncrc32=" + QByteArray::number(sourceCrc, 16).rightJustified(8, '0').toUpper() + "\r\n";
    const QString ours = dir.filePath(QStringLiteral("ours"));
    const QString gnu = dir.filePath(QStringLiteral("gnu"));
    const QString set = dir.filePath(QStringLiteral("set"));
    const QString joined = dir.filePath(QStringLiteral("joined"));
    long peakKb = 0;

    const bool memory = inMemory(dir.path());
    std::printf("folder %s on %s; page cache %s before each side, %lld MB touched\n",
                qPrintable(dir.path()), memory ? "tmpfs" : "a disk", g_drop ? "dropped" : "kept",
                static_cast<long long>(g_touch >> 20));
    const QString crcOutput = dir.filePath(QStringLiteral("crc32.txt"));
    const QByteArray crcHex = QByteArray::number(sourceCrc, 16).rightJustified(8, '0');
    for (const Settings::Piece &piece : settings.pieces) {
        Side splitOurs{QStringLiteral("ours"),
                       [&] {
                           return runTimed({settings.korvanix, QStringLiteral("split"), source,
                                            QStringLiteral("--size"), piece.ours,
                                            QStringLiteral("--to"), ours},
                                           ours);
                       },
                       [&] {
                           checkPieces(ourPieces(ours, name), source, piece.bytes);
                           check(QFileInfo::exists(QDir(ours).filePath(name + ".kvt")),
                                 QStringLiteral("no index"));
                           QFile crc(QDir(ours).filePath(name + ".crc"));
                           check(crc.open(QIODevice::ReadOnly) && crc.readAll() == crcFile,
                                 QStringLiteral("no .crc or a wrong one"));
                       }};
        const QStringList gnuSplit{QStringLiteral("split"),
                                   QStringLiteral("-b"),
                                   QString::number(piece.bytes),
                                   QStringLiteral("-d"),
                                   QStringLiteral("-a"),
                                   QStringLiteral("5"),
                                   source,
                                   QDir(gnu).filePath(name + '.')};
        Side splitGnu{QStringLiteral("split -b"), [&] { return runTimed(gnuSplit, gnu); },
                      [&] { checkPieces(filesIn(gnu), source, piece.bytes); }};
        QStringList quotedSplit;
        for (const QString &part : gnuSplit)
            quotedSplit.append(quoted(part));
        Side splitGnuCrc{
            QStringLiteral("split -b + crc32"),
            [&] {
                return runTimed({QStringLiteral("sh"), QStringLiteral("-c"),
                                 quotedSplit.join(QLatin1Char(' ')) +
                                     QStringLiteral(" && exec crc32 ") + quoted(source) +
                                     QStringLiteral(" > ") + quoted(crcOutput)},
                                gnu);
            },
            [&] {
                checkPieces(filesIn(gnu), source, piece.bytes);
                QFile said(crcOutput);
                check(said.open(QIODevice::ReadOnly) && said.readAll().trimmed() == crcHex,
                      QStringLiteral("crc32 printed another sum"));
            }};
        const QString split = QStringLiteral("split, %1").arg(piece.label);
        compare(split, {&splitOurs, &splitGnu, &splitGnuCrc}, settings.rounds, {ours, gnu},
                {source}, peakKb);
        if (!settings.quick) {
            report(split, splitOurs, splitGnu, 1.0, 1.0);
            report(split, splitOurs, splitGnuCrc, 1.5, 1.5);
        }

        // Both joins read the same pieces, made once by our split.
        empty(set);
        runTimed({settings.korvanix, QStringLiteral("split"), source, QStringLiteral("--size"),
                  piece.ours, QStringLiteral("--to"), set},
                 set);
        const QStringList pieces = ourPieces(set, name);
        checkPieces(pieces, source, piece.bytes);
        const auto checkJoined = [&](const QString &path) {
            checkPieces({path}, source, settings.fileSize);
        };
        Side joinOurs{QStringLiteral("ours"),
                      [&] {
                          return runTimed({settings.korvanix, QStringLiteral("join"),
                                           QDir(set).filePath(name + ".kvt"),
                                           QStringLiteral("--to"), joined},
                                          joined);
                      },
                      [&] { checkJoined(QDir(joined).filePath(name)); }};
        QStringList cat{QStringLiteral("exec cat")};
        for (const QString &path : pieces)
            cat.append(quoted(path));
        const QString catTarget = QDir(joined).filePath(QStringLiteral("cat.bin"));
        Side joinCat{QStringLiteral("cat"),
                     [&] {
                         return runTimed({QStringLiteral("sh"), QStringLiteral("-c"),
                                          cat.join(QLatin1Char(' ')) + QStringLiteral(" > ") +
                                              quoted(catTarget)},
                                         joined);
                     },
                     [&] { checkJoined(catTarget); }};
        const QString join = QStringLiteral("join, %1").arg(piece.label);
        compare(join, {&joinOurs, &joinCat}, settings.rounds, {joined}, pieces, peakKb);
        // On a disk our join waits for the disk before it names the file, and cat does not: only
        // copy + sync compares equal costs there.
        if (!settings.quick)
            report(join, joinOurs, joinCat, memory ? 0.95 : 0.0, memory ? 0.95 : 1.0);
        empty(set);
        empty(joined);
    }
    const double peakMb = peakKb / 1024.0;
    std::printf("korvanix peak memory: %.1f MB (goal < 30 MB: %s)\n", peakMb,
                peakMb < 30 ? "met" : "NOT MET");
    g_missed += peakMb >= 30;

    level({ours, gnu}, {source});
    const double splitting = splitDelay(source, ours + QLatin1Char('/'));
    std::printf("window event-loop delay during the split at 1400 KB: %.1f ms (goal < 50 ms: %s)\n",
                splitting, splitting < 50 ? "met" : "NOT MET");
    const QStringList pieces = ourPieces(ours, name);
    level({joined}, pieces);
    const double joining =
        joinDelay(QDir(ours).filePath(name + ".kvt"), joined + QLatin1Char('/'), source);
    std::printf("window event-loop delay during the join at 1400 KB: %.1f ms (goal < 50 ms: %s)\n",
                joining, joining < 50 ? "met" : "NOT MET");
    g_missed += (splitting >= 50) + (joining >= 50);
    if (!g_dropped)
        std::printf("the page cache could not be dropped (not root?): figures are less even\n");
    std::printf("(%s; %d rounds, medians; ratio = reference time / ours; %d goals not met)\n",
                settings.quick ? "quick: sizes too small for the figures to mean anything"
                               : "split: >= 1.0 of split -b alone, >= 1.5 of split -b + crc32; "
                                 "join: >= 0.95 of cat on tmpfs, >= 1.0 with sync on a disk",
                settings.rounds, settings.quick ? 0 : g_missed);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const Settings settings = parse(app.arguments());
        RunInfo::printStart("split-join", QStringLiteral(KVX_SOURCE_DIR));
        run(settings);
        RunInfo::printEnd();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_split_join: %s\n", error.what());
        return 1;
    }
    return 0;
}
