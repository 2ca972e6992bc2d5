/*
 * Starts xdg-open without waiting for it and shows the address later, from the event loop, if that
 * fails. The process object must outlive the call to open(), so the application owns it until one
 * of the two signal handlers deletes it.
 */
#include "common/WebLink.h"

#include "common/Prompter.h"

#include <QCoreApplication>
#include <QProcess>

namespace WebLink {

QString notOpenedMessage(const QString &address)
{
    return QStringLiteral("No se ha podido abrir el navegador. La dirección es:\r%1").arg(address);
}

void open(const QString &address)
{
    // xdg-open reports through its exit status whether a browser took the address, which
    // QDesktopServices does not pass on.
    auto *opener = new QProcess(QCoreApplication::instance());
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, address](QProcess::ProcessError error) {
                         // A crash also raises finished, whose handler reports it; going on here
                         // would show the message twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         // finished does not come after a failed start, so the object has to be
                         // released here.
                         opener->deleteLater();
                         Prompter::instance().message(notOpenedMessage(address));
                     });
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, address](int status, QProcess::ExitStatus how) {
                         opener->deleteLater();
                         if (how != QProcess::NormalExit || status != 0)
                             Prompter::instance().message(notOpenedMessage(address));
                     });
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start(QStringLiteral("xdg-open"), {address});
}

} // namespace WebLink
