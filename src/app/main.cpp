#include "app/CommandTable.h"
#include "common/BuiltInImage.h"
#include "common/KorApplication.h"
#include "shell/Tprincipal.h"
#include "shell/TSplashForm.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int runLauncher(KorApplication &app)
{
    // Qt's own dialogs in Spanish, like every other text of the suite.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_es"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    // A Spanish suite on a machine without a configured locale still writes Spanish numbers
    // and dates.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));

    auto splash = std::make_unique<TSplashForm>();
    splash->showPainted();
    app.setApplicationName(QStringLiteral("Korvanix"));
    app.setDesktopFileName(QStringLiteral("korvanix"));
    app.setWindowIcon(QIcon(BuiltInImage::png(QStringLiteral(":/korvanix-48.png"))));
    // The launcher may hide to the tray: the program ends only through it.
    app.setQuitOnLastWindowClosed(false);

    Tprincipal principal;
    splash.reset();
    return app.exec();
}

QtMessageHandler qtHandler = nullptr;

// Qt ends the process when it finds no display; say so in Spanish and end with a plain failure
// instead of an abort. Its own English notes about the display are left out.
void reportMissingDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fputs("Korvanix necesita una sesión gráfica: no se ha podido abrir la pantalla.\n",
                   stderr);
        std::_Exit(1);
    }
    if (context.category && QByteArray(context.category).startsWith("qt.qpa"))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    // A file-size limit must fail the write with an error the tools report, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (CommandTable::isCommand(arguments))
        return CommandTable::run(arguments);

    qtHandler = qInstallMessageHandler(reportMissingDisplay);
    KorApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    return runLauncher(app);
}
