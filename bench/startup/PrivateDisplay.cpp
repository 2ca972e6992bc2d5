/*
 * Runs Xvfb as a child process for as long as the object lives. The constructor blocks until the
 * server has reported its number, turns that into a display name, and on failure leaves the name
 * empty with the reason in m_error.
 */
#include "PrivateDisplay.h"

#include <QElapsedTimer>
#include <QStandardPaths>

namespace {
constexpr int StartTimeoutMs = 10000;
}

PrivateDisplay::PrivateDisplay()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("Xvfb not found");
        return;
    }
    // The display number comes back on standard output, a line of its own.
    m_server.setProgram(program);
    // -noreset keeps the server from resetting when its last client leaves. -nolisten tcp limits
    // it to local connections. Depth 24 suits the four bytes a pixel that FrameWatch::image()
    // counts on.
    m_server.setArguments(
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-br"),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start();
    if (!m_server.waitForStarted(StartTimeoutMs)) {
        m_error = QStringLiteral("cannot start Xvfb: %1").arg(m_server.errorString());
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray reported;
    // Waits in slices of at most 100 ms, so a server that exits is noticed well before the limit.
    while (!reported.contains('\n') && clock.elapsed() < StartTimeoutMs &&
           m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(100);
        reported += m_server.readAllStandardOutput();
    }
    bool isNumber = false;
    const int number = reported.trimmed().toInt(&isNumber);
    // The newline shows that the number is complete: "1" alone could be the start of "12". With
    // "12\n" the name becomes ":12".
    if (!reported.contains('\n') || !isNumber) {
        m_error = QStringLiteral("Xvfb reported no display number");
        return;
    }
    m_name = QStringLiteral(":%1").arg(number);
}

PrivateDisplay::~PrivateDisplay()
{
    // Also covers a server that never started, which needs no signal.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate(); // SIGTERM to the server's PID
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}
