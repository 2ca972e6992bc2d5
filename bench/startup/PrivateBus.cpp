/*
 * Runs dbus-daemon as a child process for as long as the object lives. The constructor blocks
 * until the daemon has printed its address or has failed, so a caller can test address() straight
 * away. Failures leave the address empty and put the reason in m_error.
 */
#include "PrivateBus.h"

#include <QElapsedTimer>
#include <QStandardPaths>

namespace {
constexpr int StartTimeoutMs = 10000;
}

PrivateBus::PrivateBus()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon not found");
        return;
    }
    // The address comes back on standard output, a line of its own.
    m_daemon.setProgram(program);
    // --nofork keeps the daemon in the process QProcess started; if it forked away, the
    // destructor's signals would miss it.
    m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    m_daemon.start();
    if (!m_daemon.waitForStarted(StartTimeoutMs)) {
        m_error = QStringLiteral("cannot start dbus-daemon: %1").arg(m_daemon.errorString());
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray reported;
    // Output may arrive in pieces, so it is gathered until a newline. An early exit of the daemon
    // ends the wait before the limit.
    while (!reported.contains('\n') && clock.elapsed() < StartTimeoutMs &&
           m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(100);
        reported += m_daemon.readAllStandardOutput();
    }
    if (!reported.contains('\n')) {
        m_error = QStringLiteral("dbus-daemon reported no address");
        return;
    }
    m_address = QString::fromUtf8(reported.trimmed());
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate(); // SIGTERM to the daemon's PID
    // Five seconds to leave by itself, then SIGKILL, and a second wait to reap it.
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}
