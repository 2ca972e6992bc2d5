/*
 * Dispatches the first command-line argument: run() answers --help, -h and --version itself and
 * looks up any other word in one static table that pairs each verb with its usage text and
 * handler. The help text is built from the same table, so a verb added there becomes both runnable
 * and listed. Output goes through write(), which flushes at once because the version report can
 * end the process in the middle of its work.
 */
#include "app/CommandTable.h"

#include "citations/CitationsCommandLine.h"
#include "icons/IconsCommandLine.h"
#include "platform/DesktopSession.h"
#include "shell/ToolModule.h"
#include "splitter/SplitterCommandLine.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace CommandTable {

namespace {

struct Command
{
    QString verb;
    QString usage; // the arguments after the verb
    // Gets every argument after the program name, the verb first.
    int (*run)(const QStringList &arguments);
};

// Built on the first call and kept until the program ends, so the pointers find() returns stay
// valid.
const std::vector<Command> &commands()
{
    static const std::vector<Command> table = {
        {QStringLiteral("split"), QStringLiteral("ARCHIVO [--size N(K|M)] [--to CARPETA] [--yes]"),
         runSplitterCommand},
        {QStringLiteral("join"),
         QStringLiteral("INDICE.kvt|TROZO.001|TROZO.0 [--to CARPETA] [--delete] [--yes]"),
         runSplitterCommand},
        {QStringLiteral("citations"), QStringLiteral("[ARCHIVO]"), runCitationsCommand},
        {QStringLiteral("icons"), QStringLiteral("ARCHIVO... [--to PREFIJO|CARPETA [--bmp|--png]]"),
         runIconsCommand},
    };
    return table;
}

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), stream);
    // std::_Exit() in missingDisplay() need not flush stdio buffers, so text left in them could be
    // lost.
    std::fflush(stream);
}

QString usageLine(const Command &command, bool first)
{
    // The five spaces are as wide as "Uso: ", so later lines align under the first.
    return (first ? QStringLiteral("Uso: ") : QStringLiteral("     ")) +
           QStringLiteral("korvanix %1 %2").arg(command.verb, command.usage);
}

QString usage()
{
    QStringList lines{QStringLiteral("Uso: korvanix            (abre la suite)")};
    for (const Command &command : commands())
        lines << usageLine(command, false);
    lines << QStringLiteral("     korvanix --help | --version");
    return lines.join(QLatin1Char('\n'));
}

// Where the tool modules are and whether each loads, so an installation can be checked.
QString modulesLine()
{
    QStringList modules;
    for (const auto &[name, failure] : ToolModule::loadAll())
        modules << (failure.isEmpty() ? name
                                      : QStringLiteral("%1 (no se carga: %2)").arg(name, failure));
    return QStringLiteral("Módulos en %1: %2")
        .arg(ToolModule::folder(),
             modules.isEmpty() ? QStringLiteral("ninguno") : modules.join(QLatin1String(", ")));
}

// Qt ends the process when the display named cannot be opened: what was written stays, and
// the listing says why it stops there. Qt's other notes would only clutter a report.
void missingDisplay(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        write(stdout, QStringLiteral("Sesión: no se ha podido abrir la sesión gráfica: ningún "
                                     "servicio del escritorio."));
        // Returning would let Qt abort after its fatal message. Leaving here gives status 0, since
        // the version report itself succeeded, and runs no destructors.
        std::_Exit(0);
    }
}

// Which desktop services this session offers the suite, for a user to paste into a report.
void writeDesktopServices()
{
    // QT_QPA_PLATFORM counts as a session too, because a platform such as offscreen needs neither
    // display variable.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        write(stdout, QStringLiteral("Sesión: ninguna (ni DISPLAY ni WAYLAND_DISPLAY): ningún "
                                     "servicio del escritorio."));
        return;
    }
    // Installed before the application object, whose constructor is what opens the display and may
    // raise the fatal message.
    const QtMessageHandler previous = qInstallMessageHandler(missingDisplay);
    // QGuiApplication keeps references to argc and argv, so both are declared before it and
    // outlive it.
    int argc = 1;
    char name[] = "korvanix";
    char *argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    for (const QString &line : DesktopSession::report())
        write(stdout, line);
    qInstallMessageHandler(previous);
}

const Command *find(const QString &verb)
{
    for (const Command &command : commands())
        if (command.verb == verb)
            return &command;
    return nullptr;
}

} // namespace

// Even an unknown word counts: "korvanix foo" reaches run(), which prints the usage and returns 2
// instead of opening the suite.
bool isCommand(const QStringList &arguments)
{
    return !arguments.isEmpty();
}

int run(const QStringList &arguments)
{
    // The list must not be empty, which isCommand() establishes for main().
    const QString &verb = arguments.first();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h")) {
        write(stdout, usage());
        return 0;
    }
    if (verb == QLatin1String("--version")) {
        write(stdout, QStringLiteral("korvanix %1").arg(QStringLiteral(KVX_VERSION)));
        write(stdout, modulesLine());
        // Comes last because it may not return when the display cannot be opened.
        writeDesktopServices();
        return 0;
    }
    const Command *command = find(verb);
    if (!command) {
        write(stderr, usage());
        return usageError;
    }
    const int status = command->run(arguments);
    // The handler's status passes through unchanged; wrong usage only adds the line of this one
    // verb.
    if (status == usageError)
        write(stderr, usageLine(*command, true));
    return status;
}

} // namespace CommandTable
