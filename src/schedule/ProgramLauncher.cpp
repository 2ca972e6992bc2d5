#include "schedule/ProgramLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ProgramLauncher {

namespace {

QString cannotStart(const QString &program, const QString &why)
{
    return QStringLiteral("Vigilia no ha podido iniciar «%1»: %2").arg(program, why);
}

QString missing(const QString &commandLine, const QString &program)
{
    QString why = QStringLiteral("no existe ese programa");
    // The splitter groups words by double quotes only: a path in single quotes falls apart.
    if (commandLine.contains(QLatin1Char('\'')))
        why += QStringLiteral(" (las comillas simples no agrupan palabras: usa comillas dobles)");
    return cannotStart(program, why);
}

} // namespace

QString start(const QString &commandLine)
{
    QString program = commandLine;
    QStringList arguments;
    if (!QFileInfo(commandLine).isFile()) {
        arguments = QProcess::splitCommand(commandLine);
        if (arguments.isEmpty())
            return QStringLiteral("Vigilia no ha podido iniciar el programa: no hay ninguna "
                                  "orden escrita");
        program = arguments.takeFirst();
    }
    // A bare name is looked for on PATH only: a file of that name in the working folder is
    // not the program that starts.
    const bool isPath = program.contains(QLatin1Char('/'));
    const QFileInfo file(program);
    if (isPath ? !file.isFile() : QStandardPaths::findExecutable(program).isEmpty())
        return missing(commandLine, program);
    if (isPath && !file.isExecutable())
        return cannotStart(program, QStringLiteral("no tiene permiso de ejecución"));
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached())
        return {};
    return cannotStart(program, process.errorString());
}

} // namespace ProgramLauncher
