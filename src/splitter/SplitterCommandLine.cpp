/*
 * Runs a split or a join from the program's arguments and turns the outcome into an exit status.
 * The arguments are parsed and the target folder checked first; then split() or join() makes its
 * own checks and settles the overwrite question before its engine writes anything. The engine runs
 * on a worker thread under runWatched(), while the calling thread polls for an interrupt and draws
 * the progress line. Exceptions, the worker's included, end up in the handlers of
 * runSplitterCommand().
 */
#include "splitter/SplitterCommandLine.h"

#include "common/InterruptCatcher.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "splitter/CrcFile.h"
#include "splitter/FileCheck.h"
#include "splitter/JoinEngine.h"
#include "splitter/JoinSet.h"
#include "splitter/PieceSet.h"
#include "splitter/PieceSize.h"
#include "splitter/SplitEngine.h"
#include "splitter/SplitterMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

// Also the status of a declined overwrite, so a script cannot take a refusal for success.
constexpr int failure = 1;
constexpr int usageError = 2;
// 128 + 2, the status shells report for a command ended by SIGINT.
constexpr int interruptedStatus = 130;

const QString splitCommand = QStringLiteral("split");
const QString joinCommand = QStringLiteral("join");

// The shared texts break lines with a lone CR, as the window's message boxes do.
void say(const QString &shown)
{
    QString text = shown;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

// The command table prints the usage line of the verb.
int usage()
{
    return usageError;
}

// The initial values are the defaults for options that are not given. An empty `file` means that
// no name has been seen yet.
struct Options
{
    QString file;
    QString size = QStringLiteral("1400K");
    QString folder = QStringLiteral(".");
    bool remove = false;
    bool yes = false;
    bool valid = true;
};

// `arguments` must not be empty, as its first entry is read as the verb. Whatever no branch
// accepts makes the result invalid: an unknown option, --size with join, --delete with split, a
// second file name, or --to as the last word with no value after it.
Options parse(const QStringList &arguments)
{
    Options options;
    const bool split = arguments.first() == splitCommand;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--to") && hasValue)
            options.folder = arguments.at(++i);
        else if (split && argument == QLatin1String("--size") && hasValue)
            options.size = arguments.at(++i);
        else if (!split && argument == QLatin1String("--delete"))
            options.remove = true;
        else if (argument == QLatin1String("--yes"))
            options.yes = true;
        else if (options.file.isEmpty() && !argument.startsWith(QLatin1String("--")))
            options.file = argument;
        else
            options.valid = false;
    }
    options.valid = options.valid && !options.file.isEmpty();
    return options;
}

// The result is a prefix to which a file name is appended directly. The root "/" already ends in a
// separator and gets no second one; "out" inside /tmp becomes "/tmp/out/".
QString folderWithSeparator(const QString &folder)
{
    const QString path = QDir(folder).absolutePath();
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// "1400K", "700M" or a bare number of KB, in bytes; nullopt when the number is no whole
// number of the spin edit's range.
std::optional<qint64> pieceBytes(const QString &text)
{
    PieceSize::Unit unit = PieceSize::Unit::Kilobytes;
    QString number = text;
    // The unit is read before the suffix is cut off: "700m" gives megabytes and then the number
    // "700", while "1400" keeps the kilobytes set above.
    if (number.endsWith(QLatin1Char('M'), Qt::CaseInsensitive))
        unit = PieceSize::Unit::Megabytes;
    if (number.endsWith(QLatin1Char('M'), Qt::CaseInsensitive) ||
        number.endsWith(QLatin1Char('K'), Qt::CaseInsensitive))
        number.chop(1);
    try {
        return PieceSize::bytes(LocaleText::toInt(number), unit);
    } catch (const ConvertError &) {
        // Caught here so that split() can answer with its own message instead of the general error
        // line.
        return std::nullopt;
    }
}

// Runs `job` on a worker while this thread watches for an interrupt (then calls `stop`) and,
// on a terminal, keeps a line showing `progress()` up to date. Returns the job's result.
bool runWatched(const std::function<bool()> &job, const std::function<void()> &stop,
                const std::function<QString()> &progress)
{
    // Declared before the future and so destroyed after it: the catcher is in place for as long as
    // the worker can run, even when an exception leaves this function, because the future's
    // destructor waits for the thread.
    const InterruptCatcher catcher;
    const bool terminal = ::isatty(STDERR_FILENO);
    // The async policy is required: a deferred job would never report ready, and the loop below
    // would not end.
    std::future<bool> result = std::async(std::launch::async, job);
    // Wakes about 20 times a second. After an interrupt the loop goes on until the job returns by
    // itself, so `stop` can be called more than once.
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (InterruptCatcher::interrupted())
            stop();
        if (terminal) {
            // The carriage return goes back to the start of the line and ESC[K clears what a
            // longer text left behind.
            const QByteArray line = '\r' + progress().toLocal8Bit() + "\033[K";
            std::fwrite(line.constData(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
    }
    if (terminal)
        std::fputs("\r\033[K", stderr);
    // get() rethrows on this thread whatever the job threw.
    return result.get();
}

// Asks `question` on the terminal; true for a yes.
bool askedYes(const QString &question)
{
    std::fputs((question + QStringLiteral(" (s/n) ")).toLocal8Bit().constData(), stderr);
    std::string answer;
    // End of input counts as a no, as does any answer other than those below.
    if (!std::getline(std::cin, answer))
        return false;
    const QString reply = QString::fromLocal8Bit(answer).trimmed().toLower();
    return reply == QLatin1String("s") || reply == QLatin1String("si") ||
           reply == QStringLiteral("sí");
}

// Whether the entries already at the names to be written may be replaced: yes with --yes,
// else asked on a terminal; without one the answer is no.
bool overwriteAllowed(const QStringList &existing, const Options &options)
{
    if (existing.isEmpty() || options.yes)
        return true;
    // Names the first entry and counts the others: three entries give the first path and "2 más".
    // It is said even without a terminal, where it explains the refusal.
    say(SplitterMessages::alreadyExists(existing.first(), existing.size() - 1));
    if (!::isatty(STDIN_FILENO))
        return false;
    return askedYes(SplitterMessages::overwriteQuestion());
}

// The copy was interrupted and stopped cleanly: its unfinished file is gone.
int cancelledByUser()
{
    say(SplitterMessages::cancelled());
    return interruptedStatus;
}

// Says `problem` when there is one.
bool refused(const QString &problem)
{
    if (problem.isEmpty())
        return false;
    say(problem);
    return true;
}

int split(const Options &options)
{
    const std::optional<qint64> bytes = pieceBytes(options.size);
    if (!bytes) {
        say(SplitterMessages::notWholeNumber());
        return failure;
    }
    // SplitEngine requires a positive size.
    if (*bytes <= 0) {
        say(SplitterMessages::pieceSizeNotPositive());
        return failure;
    }
    if (refused(FileCheck::sourceProblem(options.file)))
        return failure;
    // With /data/film.avi and --to /tmp the base is /tmp/film.avi.
    SplitEngine engine(options.file,
                       folderWithSeparator(options.folder) + QFileInfo(options.file).fileName(),
                       *bytes);
    if (refused(engine.problem()))
        return failure;
    const QStringList existing = engine.existingEntries();
    if (!overwriteAllowed(existing, options)) {
        say(SplitterMessages::cancelled());
        return failure;
    }
    // Replacing is allowed only if entries were seen and accepted. One that appears after this
    // check makes the split fail instead of being overwritten.
    engine.setReplaceExisting(!existing.isEmpty());
    const bool finished =
        runWatched([&] { return engine.run(); }, [&] { engine.stop(); },
                   [&] {
                       return QStringLiteral("Partiendo ... trozos creados: %1, quedan %2 bytes")
                           .arg(engine.piecesWritten())
                           .arg(engine.bytesLeft());
                   });
    if (!finished)
        return cancelledByUser();
    say(SplitterMessages::indexSaved(engine.indexPath()));
    return 0;
}

// The size check of a set with index; false when a piece failed it.
bool piecesKeepTheirSizes(const QStringList &pieces, const QStringList &lines)
{
    const QStringList bad = JoinSet::checkSizes(pieces, lines, say);
    if (bad.isEmpty())
        return true;
    say(SplitterMessages::corruptListHeading());
    for (const QString &path : bad)
        say(path);
    return false;
}

int join(const Options &options)
{
    if (refused(FileCheck::sourceProblem(options.file)))
        return failure;
    JoinSet set = JoinSet::chosen(QFileInfo(options.file).absoluteFilePath());
    const QStringList lines = set.readIndex();
    const PieceSet::Listing listing = set.list(lines);
    if (!listing.complete()) {
        say(SplitterMessages::missingPiece(listing.missingPiece));
        return failure;
    }
    std::optional<CrcFile> crc;
    // A failed size check ends the join before the checksum is read. `crc` stays empty unless
    // readChecksum() fills it.
    if ((set.sizesKnown() && !piecesKeepTheirSizes(listing.pieces, lines)) ||
        !set.readChecksum(crc, say))
        return failure;
    if (const QString notice = set.notice(crc); !notice.isEmpty())
        say(notice);
    // The name can depend on the checksum, so it is asked for only after that has been read.
    const QString target = folderWithSeparator(options.folder) + set.outputName(crc);
    JoinEngine engine(listing.pieces, target);
    engine.setOwnFiles(set.ownFiles());
    engine.setHeaderLength(set.headerLength());
    if (refused(engine.problem()))
        return failure;
    const QStringList existing =
        FileCheck::entryExists(target) ? QStringList{target} : QStringList{};
    if (!overwriteAllowed(existing, options)) {
        say(SplitterMessages::cancelled());
        return failure;
    }
    engine.setReplaceExisting(!existing.isEmpty());
    if (crc)
        engine.setExpected(*crc, set.crcPath());
    // What a join cut short left is continued after it is checked; on a terminal the user may
    // start over instead.
    const std::optional<JoinEngine::Partial> partial = engine.partial();
    // The number of pieces to continue from; 0 means a fresh start. Without a terminal an existing
    // partial is continued unasked, and --yes does not answer this question.
    int offered = partial ? partial->pieces : 0;
    if (offered > 0 && ::isatty(STDIN_FILENO) &&
        !askedYes(SplitterMessages::partialQuestion(JoinEngine::partialPath(target), offered,
                                                    partial->of)))
        offered = 0;
    engine.setResume(offered > 0);
    const qsizetype count = listing.pieces.size();
    // Asks the engine again, since the run may have changed what is kept. Both a stop and a
    // KorError use it.
    const auto keptNote = [&] {
        const std::optional<JoinEngine::Partial> left = engine.partial();
        if (left && left->pieces > 0)
            say(SplitterMessages::partialKept(JoinEngine::partialPath(target), left->pieces));
    };
    bool finished = false;
    try {
        finished = runWatched(
            [&] { return engine.run(); }, [&] { engine.stop(); },
            [&] {
                return QStringLiteral("Restantes por pegar: %1").arg(count - engine.piecesJoined());
            });
    } catch (const KorError &) {
        // The note comes first; the rethrown error is reported by runSplitterCommand().
        keptNote();
        throw;
    }
    if (!finished) {
        keptNote();
        return cancelledByUser();
    }
    if (offered > 0 && engine.piecesVerified() < offered)
        say(SplitterMessages::partialShort(engine.piecesVerified(), offered));
    // The pieces are the only good copy left: they stay, --delete or not.
    if (refused(engine.checksumProblem()))
        return failure;
    say(SplitterMessages::joined(target));
    if (!options.remove)
        return 0;
    QStringList pieces = listing.pieces;
    // Reached only once checksumProblem() came back empty. The index goes after the pieces, so a
    // failed removal leaves it in place.
    const QString failed = PieceSet::removePieces(target, pieces);
    if (!failed.isEmpty()) {
        say(SplitterMessages::deleteFailed(failed));
        return failure;
    }
    set.removeIndex(crc.has_value(), target);
    say(SplitterMessages::finished());
    return 0;
}

} // namespace

int runSplitterCommand(const QStringList &arguments)
{
    // The emptiness test must come first, because first() needs an element.
    if (arguments.isEmpty() ||
        (arguments.first() != splitCommand && arguments.first() != joinCommand))
        return usage();
    const Options options = parse(arguments);
    if (!options.valid)
        return usage();
    if (refused(FileCheck::folderProblem(options.folder)))
        return failure;
    try {
        return arguments.first() == splitCommand ? split(options) : join(options);
    } catch (const KorError &error) {
        say(QStringLiteral("Error: (%1) %2").arg(error.className(), error.message()));
    } catch (const std::exception &error) {
        say(QStringLiteral("Error: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    // Both handlers fall through to here, after their message.
    return failure;
}
