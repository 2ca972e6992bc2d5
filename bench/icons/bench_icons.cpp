// Saves every icon group of a large generated program with `korvanix icons FILE --to PREFIX`
// and with icoutils (`wrestool -x` of the group icons, then `icotool -x` of their 32 x 32
// images), several rounds in alternating order, prints the median times and their ratio, and
// checks that both sides give the same number of icons and the same pictures.
// Then the same for every program and library of a folder (Wine's when it is installed, else
// 700 generated ones): one `korvanix icons FILE... --to FOLDER` against a loop of
// `wrestool -x -t14`, one process a file, checked for the same number of icons of every file.
//   bench_icons [--quick] [--groups N] [--rounds N] [--korvanix PATH] [--dir FOLDER]
//               [--pe-folder FOLDER]
#include "Median.h"
#include "TestIcons.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using TestIcons::Group;
using TestIcons::Image;

namespace {

// Result of one child process. A default-made value doubles as the failure result, since run()
// returns it as it stands when the pipe, the fork or the wait fails.
struct Run
{
    // Wall time from just before the fork until the child has been reaped, so process start-up
    // counts too.
    double seconds = 0;
    // The exit code, 127 when the program could not be started, or -1 when the child was ended by
    // a signal or never ran.
    int status = -1;
    QByteArray errors;
};

// Runs `command` with stdout to /dev/null and stderr kept (first 4 KB).
Run run(const QStringList &command)
{
    // Owns the bytes that argv points into, so it must stay alive and unchanged until the exec.
    // Pointers are taken in a second loop, once it has stopped growing.
    std::vector<QByteArray> storage;
    for (const QString &part : command)
        storage.push_back(part.toLocal8Bit());
    std::vector<char *> argv;
    // The reference matters: data() on a copy would detach and leave argv with a pointer into a
    // buffer freed at the end of the pass.
    for (QByteArray &part : storage)
        argv.push_back(part.data());
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    int pipe[2];
    Run result;
    // O_CLOEXEC closes both original pipe ends in the child at exec. The copy that dup2 makes on
    // stderr does not inherit the flag, so it stays open.
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return result;
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    // The child makes only system calls and leaves through _exit, so the parent's buffered output
    // is not flushed a second time.
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(pipe[1], STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    // The parent has closed its own write end by now. While that stayed open, the read below would
    // never see end of file.
    char buffer[4096];
    ssize_t n;
    // Reading goes on after the cap is reached, because a child with a lot to say would otherwise
    // block on a full pipe and never exit. The size is tested before appending, so errors can end
    // somewhat above 4096 bytes.
    while ((n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        if (result.errors.size() < 4096)
            result.errors.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    // Waiting comes after the pipe is drained; the other order could deadlock with a child stuck
    // on writing. After a failed fork the read ends at once and the default result is returned.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return result;
    result.seconds = clock.nsecsElapsed() / 1e9;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Leaves an empty folder behind, making missing parents as well. Both benchmarks call it before
// every round so that output of an earlier round can't be counted again.
void clear(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Full paths of the files matching a wildcard, sorted by name. A missing folder gives an empty
// list, which wineFolder() and main() rely on to mean that nothing was found.
QStringList files(const QString &folder, const QString &pattern)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name))
        paths << QDir(folder).filePath(name);
    return paths;
}

// A program like a big system library: every group with 16, 32 and 48 pixel images at
// several depths, every tenth also with a 256 x 256 PNG, after `codeBytes` of code.
QByteArray makeProgram(int groupCount, qsizetype codeBytes)
{
    QList<Group> groups;
    for (int i = 0; i < groupCount; ++i) {
        // The last field is the seed of the picture. sameOutput() draws the 32 x 32, 32-bit image
        // again from the same seed, so size, depth and seed must stay in step with it.
        Group group{{Image{16, 16, 4, false, i}, Image{16, 16, 32, false, i},
                     Image{32, 32, 8, false, i}, Image{32, 32, 32, false, i},
                     Image{48, 48, 32, false, i}},
                    {},
                    quint16(i + 1)};
        // With 25 groups these are groups 0, 10 and 20.
        if (i % 10 == 0)
            group.images.append(Image{256, 256, 32, true, i});
        groups.append(group);
    }
    return TestIcons::program(groups, TestIcons::Machine::Pe64, codeBytes).bytes;
}

// True when the suite's executable has the icons verb.
bool hasVerb(const QString &korvanix)
{
    // Called without a file, the verb is expected to fail with exit code 2 and name itself on
    // stderr. A program that can't be started gives 127 and so counts as not having it.
    const Run probe = run({korvanix, QStringLiteral("icons")});
    return probe.status == 2 && probe.errors.contains("korvanix icons");
}

// Same number of icons and the same picture for every group, ours (icoN.ico for group N) and
// icotool's (<file>_14_<N + 1>_<index>_32x32x32.png).
bool sameOutput(const QString &ours, const QString &theirs, int groupCount)
{
    const QStringList ourFiles = files(ours, QStringLiteral("*.ico"));
    const QStringList theirFiles = files(theirs, QStringLiteral("*.png"));
    // Comparing the counts first also covers duplicates: if two PNGs belonged to one group,
    // another group would have none and fail below.
    if (ourFiles.size() != groupCount || theirFiles.size() != groupCount) {
        std::fprintf(stderr, "icon count: ours %lld, icoutils %lld, expected %d\n",
                     static_cast<long long>(ourFiles.size()),
                     static_cast<long long>(theirFiles.size()), groupCount);
        return false;
    }
    static const QRegularExpression name(QStringLiteral("_14_(\\d+)_\\d+_32x32x32\\.png$"));
    // Group ids in the file start at 1 and the loop below counts from 0, so a name ending in
    // "_14_7_4_32x32x32.png" is stored under 6.
    QHash<int, QString> theirByGroup;
    for (const QString &path : theirFiles) {
        const QRegularExpressionMatch match = name.match(path);
        if (match.hasMatch())
            theirByGroup.insert(match.captured(1).toInt() - 1, path);
    }
    for (int i = 0; i < groupCount; ++i) {
        const QImage a =
            QImageReader(QDir(ours).filePath(QStringLiteral("ico%1.ico").arg(i)), "ico").read();
        const QImage b = QImageReader(theirByGroup.value(i), "png").read();
        // Our picture is held against icotool's and against the one the program was built from, so
        // a mistake that both tools share is still found.
        if (a.isNull() || !TestIcons::samePicture(a, b) ||
            !TestIcons::samePicture(a, TestIcons::picture(Image{32, 32, 32, false, i}))) {
            std::fprintf(stderr, "group %d: the pictures differ\n", i);
            return false;
        }
    }
    return true;
}

// The files of `folder` that start as programs do ("MZ").
QStringList programFiles(const QString &folder)
{
    // Files that can't be opened or are shorter than two bytes drop out here, and the name order
    // of files() is kept.
    QStringList found;
    for (const QString &path : files(folder, QStringLiteral("*"))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.read(2) == "MZ")
            found << path;
    }
    return found;
}

QStringList wineFolder()
{
    // The first folder that holds a program wins and the rest are not looked at, so the results of
    // several Wine installations are never mixed.
    for (const char *folder :
         {"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/lib/wine/x86_64-windows",
          "/usr/lib/i386-linux-gnu/wine/i386-windows", "/usr/lib/wine/i386-windows",
          "/opt/wine-stable/lib64/wine/x86_64-windows"}) {
        const QStringList found = programFiles(QString::fromLatin1(folder));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Generated program `index`: a third have no icons, the others 1 to 24 groups of four images.
// The first of them is a named group whose name holds wrestool's "_14_", as Wine's do.
QList<Group> generatedGroups(int index)
{
    QList<Group> groups;
    // Index 0 and 3 give no groups, index 1 gives 2, index 23 gives 24, and index 25 starts over
    // with 2. The result depends on the index alone, which lets folderRun() rebuild the list for
    // its checks.
    const int count = index % 3 == 0 ? 0 : index % 24 + 1;
    for (int g = 0; g < count; ++g) {
        // Unique over all programs because g stays below 100: program 7, group 3 has seed 703. An
        // icon saved under the wrong program is therefore compared with a picture of another seed.
        const int seed = index * 100 + g;
        // folderRun() picks the 32 x 32, 32-bit image by its position, 2, so the order of this
        // list matters.
        groups.append(Group{{Image{16, 16, 32, false, seed}, Image{32, 32, 8, false, seed},
                             Image{32, 32, 32, false, seed}, Image{48, 48, 32, false, seed}},
                            g == 0 ? QStringLiteral("G_14_%1").arg(index) : QString(),
                            quint16(g + 1)});
    }
    return groups;
}

// Icon files per source file: ours are "<file>-<n>.ico", wrestool's "<file>_14_<name>.ico".
// A resource name may hold "_14_" or "-" itself, so each file counts for the longest source
// name it starts with, followed by the separator.
QHash<QString, int> iconsPerFile(const QString &folder, const QString &separator,
                                 const QStringList &sources)
{
    QStringList names;
    for (const QString &source : sources)
        names << QFileInfo(source).fileName() + separator;
    // Longest first, because one source name can begin another: "a.dll-x.dll-0.ico" starts with
    // both "a.dll-" and "a.dll-x.dll-", and the first match below takes it.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QHash<QString, int> counts;
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
        for (const QString &name : names) {
            if (file.startsWith(name)) {
                // The separator is cut off again so that the keys are plain source names and the
                // hashes of both tools can be compared. A source without icons gets no entry on
                // either side.
                ++counts[name.chopped(separator.size())];
                break;
            }
        }
    }
    return counts;
}

// The folder run; `generated` when the files are ours, so that their pictures are known.
int folderRun(const QString &program, const QStringList &sources, bool generated, int rounds,
              bool quick, const QString &where)
{
    const QString ours = where + QStringLiteral("/folder-ours");
    const QString theirs = where + QStringLiteral("/folder-theirs");
    std::vector<double> ourTimes, theirTimes;
    int groupsFound = 0;
    // Runs rounds + 1 times: round 0 warms up and does the checking, and its times are dropped
    // further down.
    for (int round = 0; round <= rounds; ++round) {
        clear(ours);
        clear(theirs);
        // Fresh for every round; the two lambdas below write their results into these.
        Run a;
        double loop = 0;
        int refused = 0;
        const auto oursSide = [&] {
            QStringList command{program, QStringLiteral("icons")};
            command << sources << QStringLiteral("--to") << ours;
            a = run(command);
        };
        // Adds up the times of the single processes, so building the commands between them is not
        // charged to wrestool.
        const auto theirSide = [&] {
            loop = 0;
            refused = 0;
            for (const QString &source : sources) {
                const Run one = run({QStringLiteral("wrestool"), QStringLiteral("-x"),
                                     QStringLiteral("-t14"), QStringLiteral("-o"), theirs, source});
                loop += one.seconds;
                refused += one.status != 0 ? 1 : 0;
            }
        };
        // Swapping the order each round keeps one side from always running on caches the other has
        // just filled. Round 0 is even, so wrestool goes first there.
        if (round % 2) {
            oursSide();
            theirSide();
        } else {
            theirSide();
            oursSide();
        }
        // Files that are not what they seem may fail on either side; generated ones never.
        if (a.status < 0 || (generated && (a.status != 0 || refused != 0))) {
            std::fprintf(stderr,
                         "folder run failed in round %d (korvanix %d, wrestool refused %d)\n%s",
                         round, a.status, refused, a.errors.constData());
            return 1;
        }
        // One check is enough in a full run; a quick run checks both of its rounds.
        if (round == 0 || quick) {
            const QHash<QString, int> ourCounts = iconsPerFile(ours, QStringLiteral("-"), sources);
            const QHash<QString, int> theirCounts =
                iconsPerFile(theirs, QStringLiteral("_14_"), sources);
            if (ourCounts != theirCounts) {
                // Goes through the names wrestool has, where a file missing on our side shows as
                // 0. The second loop adds the names that only we have.
                for (auto it = theirCounts.cbegin(); it != theirCounts.cend(); ++it)
                    if (ourCounts.value(it.key()) != it.value())
                        std::fprintf(stderr, "%s: korvanix %d icons, wrestool %d\n",
                                     qPrintable(it.key()), ourCounts.value(it.key()), it.value());
                for (auto it = ourCounts.cbegin(); it != ourCounts.cend(); ++it)
                    if (!theirCounts.contains(it.key()))
                        std::fprintf(stderr, "%s: korvanix %d icons, wrestool none\n",
                                     qPrintable(it.key()), it.value());
                return 1;
            }
            // Reset because a quick run comes here twice and would otherwise report double the
            // number.
            groupsFound = 0;
            for (const int count : ourCounts)
                groupsFound += count;
            // Needs sources in generation order, since the position in the list is taken as the
            // program's index. For Wine's files the loop does not run, as their pictures are not
            // known.
            for (int i = 0; generated && i < sources.size(); ++i) {
                const QList<Group> groups = generatedGroups(i);
                for (int g = 0; g < groups.size(); ++g) {
                    // Our names number the groups of a file from 0, for example
                    // "prog001.dll-0.ico" for the first group of program 1.
                    const QString saved =
                        QDir(ours).filePath(QStringLiteral("%1-%2.ico")
                                                .arg(QFileInfo(sources.at(i)).fileName())
                                                .arg(g));
                    if (!TestIcons::samePicture(QImageReader(saved, "ico").read(),
                                                TestIcons::picture(groups.at(g).images.at(2)))) {
                        std::fprintf(stderr, "%s: the picture differs\n", qPrintable(saved));
                        return 1;
                    }
                }
            }
        }
        if (round == 0)
            continue;
        ourTimes.push_back(a.seconds);
        theirTimes.push_back(loop);
        std::fprintf(stderr, "folder round %d: korvanix %.3f s, wrestool loop %.3f s\n", round,
                     a.seconds, loop);
    }
    std::printf("folder output checked: %lld files, %d icons, the same count for every file\n",
                static_cast<long long>(sources.size()), groupsFound);
    // A quick run has a single timed round and only checks the output, so no medians are printed.
    if (quick)
        return 0;
    const double ourMedian = median(ourTimes);
    const double theirMedian = median(theirTimes);
    std::printf("%lld PE files (%s), %d icons: korvanix icons FILE... %.3f s, wrestool -x loop "
                "%.3f s (medians of %d)\n",
                static_cast<long long>(sources.size()), generated ? "generated" : "Wine's",
                groupsFound, ourMedian, theirMedian, rounds);
    // Above 1 means korvanix was faster. A missed goal is only reported and does not change the
    // exit code.
    std::printf("ratio (wrestool loop time / ours): %.2f, goal (> 1.0): %s\n",
                theirMedian / ourMedian, theirMedian > ourMedian ? "met" : "NOT met");
    return 0;
}

} // namespace

// Returns 2 for bad arguments, 1 when a run, a check or writing a test file fails, and 0
// otherwise, whatever the times are.
int main(int argc, char **argv)
{
    bool quick = false;
    int groupCount = 1000;
    int rounds = 5;
    QString korvanix = QStringLiteral(KVX_EXECUTABLE);
    QString where = QDir::tempPath();
    QString peFolder;
    for (int i = 1; i < argc; ++i) {
        const QByteArray option = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage text.
        const bool hasValue = i + 1 < argc;
        // atoi gives 0 for text that is no number, which the lower limits turn into 1. The upper
        // limit of 30000 keeps the id, i + 1, within quint16.
        if (option == "--quick")
            quick = true;
        else if (option == "--groups" && hasValue)
            groupCount = std::clamp(atoi(argv[++i]), 1, 30000);
        else if (option == "--rounds" && hasValue)
            rounds = std::max(1, atoi(argv[++i]));
        else if (option == "--korvanix" && hasValue)
            korvanix = QString::fromLocal8Bit(argv[++i]);
        else if (option == "--dir" && hasValue)
            where = QString::fromLocal8Bit(argv[++i]);
        else if (option == "--pe-folder" && hasValue)
            peFolder = QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_icons [--quick] [--groups N] [--rounds N] "
                                 "[--korvanix PATH] [--dir FOLDER] [--pe-folder FOLDER]\n");
            return 2;
        }
    }
    // Applied after all options are read, so --quick wins over --groups and --rounds wherever it
    // stands on the command line.
    if (quick) {
        groupCount = std::min(groupCount, 25);
        rounds = 1;
    }

    QString program = korvanix;
    if (!hasVerb(korvanix)) {
        program = QStringLiteral(KVX_DRIVER);
        std::fprintf(stderr, "%s has no icons verb yet: timing %s\n", qPrintable(korvanix),
                     qPrintable(program));
    }
    // Holds the generated files and the output of both sides, and is deleted with its contents
    // when main() returns.
    QTemporaryDir dir(where + QStringLiteral("/kvx-bench-icons-XXXXXX"));
    const QString source = dir.filePath(QStringLiteral("big.dll"));
    // About 8 MB of code in a full run (8 << 20 = 8388608 bytes), 4 KB in a quick one.
    const QByteArray bytes = makeProgram(groupCount, quick ? 4096 : 8 << 20);
    if (!dir.isValid() || !TestIcons::save(source, bytes)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    std::fprintf(stderr, "%s: %d icon groups, %.1f MB\n", qPrintable(source), groupCount,
                 bytes.size() / 1048576.0);
    const QString ours = dir.filePath(QStringLiteral("ours"));
    // Hand-over folder: wrestool writes the group icons here and icotool reads them.
    const QString groups = dir.filePath(QStringLiteral("groups"));
    const QString theirs = dir.filePath(QStringLiteral("theirs"));

    std::vector<double> ourTimes, theirTimes;
    // Round 0 warms the caches for both sides and is not counted.
    for (int round = 0; round <= rounds; ++round) {
        clear(ours);
        clear(groups);
        clear(theirs);
        Run a, b, c;
        const auto oursSide = [&] {
            // The argument of --to is a prefix here, not a folder. Its last part "ico" is what
            // makes the names ico0.ico, ico1.ico and so on that sameOutput() opens.
            a = run({program, QStringLiteral("icons"), source, QStringLiteral("--to"),
                     QDir(ours).filePath(QStringLiteral("ico"))});
        };
        const auto theirSide = [&] {
            b = run({QStringLiteral("wrestool"), QStringLiteral("-x"), QStringLiteral("-t14"),
                     QStringLiteral("-o"), groups, source});
            // The size and depth filters leave one PNG per group, as makeProgram() gives each
            // group a single 32 x 32 image with 32 bits. sameOutput() counts on that.
            QStringList icotool{QStringLiteral("icotool"), QStringLiteral("-x"),
                                QStringLiteral("-w"),      QStringLiteral("32"),
                                QStringLiteral("-h"),      QStringLiteral("32"),
                                QStringLiteral("-b"),      QStringLiteral("32"),
                                QStringLiteral("-o"),      theirs};
            // Has to be listed after wrestool has finished. The listing falls between the two runs
            // and is in neither time.
            icotool << files(groups, QStringLiteral("*.ico"));
            c = run(icotool);
        };
        if (round % 2) {
            oursSide();
            theirSide();
        } else {
            theirSide();
            oursSide();
        }
        // Stricter than the folder run: the input is generated, so any non-zero exit from any of
        // the three tools ends the benchmark.
        if (a.status != 0 || b.status != 0 || c.status != 0) {
            std::fprintf(stderr,
                         "a run failed in round %d (korvanix %d, wrestool %d, icotool %d)\n%s%s%s",
                         round, a.status, b.status, c.status, a.errors.constData(),
                         b.errors.constData(), c.errors.constData());
            return 1;
        }
        if ((round == 0 || quick) && !sameOutput(ours, theirs, groupCount))
            return 1;
        if (round == 0)
            continue;
        ourTimes.push_back(a.seconds);
        // The icoutils side needs both steps to reach the pictures, so its time is the sum of the
        // two.
        theirTimes.push_back(b.seconds + c.seconds);
        std::fprintf(stderr, "round %d: korvanix %.3f s, wrestool + icotool %.3f s\n", round,
                     a.seconds, b.seconds + c.seconds);
    }
    std::printf("output checked: %d icons, the same pictures on both sides\n", groupCount);
    // Shared by the quick and the full path. It uses the temporary folder by reference, so it has
    // to be called while dir still exists.
    const auto runFolder = [&] {
        QStringList sources = peFolder.isEmpty() ? wineFolder() : programFiles(peFolder);
        // Also true when --pe-folder names a folder without programs; the generated ones then take
        // its place.
        const bool generated = sources.isEmpty();
        if (generated) {
            const QString folder = dir.filePath(QStringLiteral("programs"));
            QDir().mkpath(folder);
            const int count = quick ? 20 : 700;
            for (int i = 0; i < count; ++i) {
                // Three digits with leading zeros, such as prog007.dll, are enough for 0 to 699.
                const QString path = QDir(folder).filePath(
                    QStringLiteral("prog%1.dll").arg(i, 3, 10, QLatin1Char('0')));
                // Each program is made from its own index and appended in the same order, which
                // the picture check in folderRun() depends on.
                if (!TestIcons::save(path, TestIcons::program(generatedGroups(i)).bytes))
                    return 1;
                sources << path;
            }
        }
        return folderRun(program, sources, generated, rounds, quick, dir.path());
    };
    if (quick)
        return runFolder();
    const double ourMedian = median(ourTimes);
    const double theirMedian = median(theirTimes);
    std::printf("%d groups, %.1f MB: korvanix icons %.3f s, wrestool -x + icotool -x %.3f s "
                "(medians of %d)\n",
                groupCount, bytes.size() / 1048576.0, ourMedian, theirMedian, rounds);
    std::printf("ratio (icoutils time / ours): %.2f, goal (> 1.0): %s\n", theirMedian / ourMedian,
                theirMedian > ourMedian ? "met" : "NOT met");
    // The folder run comes last and its result becomes the exit code.
    return runFolder();
}
