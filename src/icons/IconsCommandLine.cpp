/*
 * Runs the extractor from the command line: parse() turns the arguments into Options, then one
 * file goes to oneFile() and several to manyFiles(). Both print the count first and, when a target
 * was given, save through the local saveAll(), which reports problems on stderr and returns an
 * Outcome that they turn into the exit status. A single file fails as soon as something goes
 * wrong, while with several a failed file is noted and the next one is still handled. An interrupt
 * ends either run.
 */
#include "icons/IconsCommandLine.h"

#include "common/InterruptCatcher.h"
#include "common/KorError.h"
#include "icons/IconExport.h"
#include "icons/IconSource.h"
#include "icons/IconTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace {

constexpr int failure = 1;
constexpr int usageError = 2;
// 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
constexpr int interruptedStatus = 130;

void write(std::FILE *stream, const QString &text)
{
    // Converted to the local encoding and written by length, then flushed so that lines on stdout
    // and stderr appear in the order they were written.
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

struct Options
{
    QStringList files;
    QString target; // the prefix for one file, the folder for several
    bool toFiles = false;
    IconExport::Format format = IconExport::Format::Icon;
    bool valid = true;
};

Options parse(const QStringList &arguments)
{
    Options options;
    bool formatGiven = false;
    // Starts at 1 because the verb is argument 0.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The next argument is taken as the target whatever it looks like, so "--to --png" saves
        // under the prefix "--png". A second "--to", or one at the end, falls through to the last
        // branch and makes the options invalid.
        if (argument == QLatin1String("--to") && i + 1 < arguments.size() && !options.toFiles) {
            options.target = arguments.at(++i);
            options.toFiles = true;
        } else if ((argument == QLatin1String("--bmp") || argument == QLatin1String("--png")) &&
                   !formatGiven) {
            options.format = argument == QLatin1String("--bmp") ? IconExport::Format::Bitmap
                                                                : IconExport::Format::Png;
            formatGiven = true;
        } else if (!argument.startsWith(QLatin1String("--"))) {
            options.files << argument;
        } else {
            options.valid = false;
        }
    }
    // A format without "--to" is wrong usage, since nothing would be saved in it; so are an empty
    // target and a command without files.
    options.valid = options.valid && !options.files.isEmpty() &&
                    (options.toFiles || !formatGiven) &&
                    !(options.toFiles && options.target.isEmpty());
    return options;
}

QString errorText(const KorError &error)
{
    return QStringLiteral("Error: (%1) %2").arg(error.className(), error.message());
}

enum class Outcome { Saved, Failed, Interrupted };

// Saves every icon of `source` under `prefix`, telling what went wrong on stderr, each line
// after `lead`.
Outcome saveAll(const IconSource &source, const QString &prefix, IconExport::Format format,
                const QString &lead, bool sayWhenDone)
{
    IconExport::SavedAll result;
    try {
        // A write error is caught here and not in the callers, so manyFiles() gets an Outcome and
        // can go on with its next file.
        result = IconExport::saveAll(source, prefix, format,
                                     [] { return InterruptCatcher::interrupted(); });
    } catch (const KorError &error) {
        write(stderr, lead + error.message());
        return Outcome::Failed;
    }
    // Tested before the rest, because a stopped run is incomplete and must not be reported as
    // saved.
    if (result.stopped) {
        write(stderr, QStringLiteral("Proceso cancelado"));
        return Outcome::Interrupted;
    }
    const QString extension = IconExport::extension(format);
    // Comes before the unreadable icons: once the budget is spent the remaining icons read as
    // unreadable too, and listing them would hide the real cause.
    if (result.limited)
        write(stderr, lead + IconTexts::limited());
    else if (!result.unreadable.isEmpty())
        write(stderr,
              lead + IconTexts::partlySaved(result.saved, result.unreadable, prefix, extension));
    else if (sayWhenDone)
        write(stderr, lead + IconTexts::allSaved(prefix, extension));
    return result.limited || !result.unreadable.isEmpty() ? Outcome::Failed : Outcome::Saved;
}

bool folderExists(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    write(stderr, QStringLiteral("No existe la carpeta: %1").arg(folder));
    return false;
}

int oneFile(const Options &options)
{
    try {
        const IconSource source = IconSource::open(options.files.first());
        if (source.count() == 0) {
            write(stderr, IconTexts::noIcons());
            return failure;
        }
        write(stdout, IconTexts::found(source.count()));
        // With a target, saveAll() reports the limit itself after saving what it can; without one
        // it has to be told here.
        if (!options.toFiles && source.limited()) {
            write(stderr, IconTexts::limited());
            return failure;
        }
        if (!options.toFiles)
            return 0;
        // The prefix names a folder and the start of every file name in it.
        if (!folderExists(QFileInfo(options.target).path()))
            return failure;
        // Created only when saving is about to begin, and kept until the switch has its Outcome,
        // as saveAll() asks InterruptCatcher whether to stop.
        const InterruptCatcher catcher;
        switch (saveAll(source, options.target, options.format, QString(), true)) {
        case Outcome::Saved:
            return 0;
        case Outcome::Failed:
            return failure;
        case Outcome::Interrupted:
            return interruptedStatus;
        }
    } catch (const KorError &error) {
        write(stderr, errorText(error));
    }
    return failure;
}

int manyFiles(const Options &options)
{
    // Checked once before any file is opened, so a wrong folder gives one message and not one for
    // each file.
    if (options.toFiles && !folderExists(options.target))
        return failure;
    const InterruptCatcher catcher;
    const QDir folder(options.target);
    QSet<QString> names; // two files of one name do not write over each other's icons
    int status = 0;
    for (const QString &file : options.files) {
        const QString lead = file + QStringLiteral(": ");
        try {
            const IconSource source = IconSource::open(file);
            // A count of zero is printed like any other and does not by itself set the failure
            // status, unlike in oneFile().
            write(stdout, lead + IconTexts::found(source.count()));
            if (!options.toFiles) {
                if (source.limited()) {
                    write(stderr, lead + IconTexts::limited());
                    status = failure;
                }
                continue;
            }
            // Only the file name is kept, so x/a.exe and y/a.exe would collide. The first saves as
            // "a.exe-0.ico" and the second as "a.exe (2)-0.ico".
            const QString given = QFileInfo(file).fileName();
            QString name = given;
            // "a.exe (2)" may itself be an input: count up until the name is free.
            for (int n = 2; names.contains(name); ++n)
                name = given + QStringLiteral(" (%1)").arg(n);
            names.insert(name);
            const Outcome outcome = saveAll(source, folder.filePath(name + QLatin1Char('-')),
                                            options.format, lead, false);
            // Leaves at once with its own status, even if an earlier file failed; the remaining
            // files are not opened.
            if (outcome == Outcome::Interrupted)
                return interruptedStatus;
            if (outcome == Outcome::Failed)
                status = failure;
        } catch (const KorError &error) {
            write(stderr, lead + errorText(error));
            status = failure;
        }
    }
    // Once set to failure the status is never reset, so one bad file among many still shows in the
    // result.
    return status;
}

} // namespace

int runIconsCommand(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String("icons"))
        return usageError;
    const Options options = parse(arguments);
    if (!options.valid)
        return usageError;
    // The choice also decides what the target means: a name prefix for one file, an existing
    // folder for several.
    return options.files.size() == 1 ? oneFile(options) : manyFiles(options);
}
