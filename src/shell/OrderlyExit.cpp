/*
 * Carries exit signals into the event loop through a non-blocking pipe: the handler writes, the
 * notifier wakes drain, and drain emits requested.
 */
#include "shell/OrderlyExit.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int caught[] = {SIGTERM, SIGINT, SIGHUP};

// Global because a signal handler gets no object; it serves one OrderlyExit at a time.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void onExitSignal(int)
{
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t ignored = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

OrderlyExit::OrderlyExit(QObject *parent) : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // without the pipe the signals keep their default action
    writeEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &OrderlyExit::drain);
    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : caught)
        ::sigaction(signal, &action, nullptr);
}

OrderlyExit::~OrderlyExit()
{
    if (m_pipe[0] < 0)
        return;
    // The default actions return before the pipe closes, so no handler writes to a closed
    // descriptor.
    for (const int signal : caught)
        std::signal(signal, SIG_DFL);
    writeEnd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void OrderlyExit::drain()
{
    // Emptied completely, so signals that pile up give one request.
    char bytes[64];
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit requested();
}
