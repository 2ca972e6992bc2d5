#include "icons/IconsCommandLine.h"

#include "common/InterruptCatcher.h"
#include "common/KorError.h"
#include "icons/IconExport.h"
#include "icons/IconSource.h"
#include "icons/IconTexts.h"

#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int failure = 1;
constexpr int usageError = 2;
constexpr int interruptedStatus = 130;

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

struct Options
{
    QString file;
    QString prefix;
    bool toFiles = false;
    IconExport::Format format = IconExport::Format::Icon;
    bool valid = true;
};

Options parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--to") && i + 1 < arguments.size() && !options.toFiles) {
            options.prefix = arguments.at(++i);
            options.toFiles = true;
        } else if (argument == QLatin1String("--bmp")) {
            options.format = IconExport::Format::Bitmap;
        } else if (options.file.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            options.file = argument;
        } else {
            options.valid = false;
        }
    }
    const bool bitmapWithoutFiles =
        options.format == IconExport::Format::Bitmap && !options.toFiles;
    options.valid = options.valid && !options.file.isEmpty() && !bitmapWithoutFiles &&
                    !(options.toFiles && options.prefix.isEmpty());
    return options;
}

int saveAll(const IconSource &source, const Options &options)
{
    // The prefix names a folder and the start of every file name in it.
    const QString folder = QFileInfo(options.prefix).path();
    if (!QFileInfo(folder).isDir()) {
        write(stderr, QStringLiteral("No existe la carpeta: %1").arg(folder));
        return failure;
    }
    const InterruptCatcher catcher;
    const int saved = IconExport::saveAll(source, options.prefix, options.format,
                                          [] { return InterruptCatcher::interrupted(); });
    if (saved < source.count() && InterruptCatcher::interrupted()) {
        write(stderr, QStringLiteral("Proceso cancelado"));
        return interruptedStatus;
    }
    if (saved < source.count()) {
        write(stderr, IconTexts::error());
        return failure;
    }
    write(stderr, IconTexts::allSaved(options.prefix, IconExport::extension(options.format)));
    return 0;
}

} // namespace

int runIconsCommand(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String("icons"))
        return usageError;
    const Options options = parse(arguments);
    if (!options.valid)
        return usageError;
    try {
        const IconSource source = IconSource::open(options.file);
        if (source.count() == 0) {
            write(stderr, IconTexts::noIcons());
            return failure;
        }
        write(stdout, IconTexts::found(source.count()));
        return options.toFiles ? saveAll(source, options) : 0;
    } catch (const KorError &error) {
        write(stderr, QStringLiteral("Error: (%1) %2").arg(error.className(), error.message()));
    }
    return failure;
}
