/*
 * Watches many descriptors through one epoll set and a single Qt notifier. The epoll descriptor
 * itself turns readable when a watched one is ready, which wakes dispatch to pass each key and its
 * events to the handler. open() must succeed before descriptors are added.
 */
#include "chat/SocketWatcher.h"

#include "chat/ChatErrors.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <sys/epoll.h>
#include <unistd.h>

namespace {
// Events taken per loop turn: the rest waits for the next turn, so the windows keep up.
constexpr int eventsPerTurn = 256;

epoll_event eventFor(quint64 key, bool read, bool write)
{
    epoll_event event{};
    // EPOLLRDHUP goes with reading, so a peer's half-close is not asked for while reading is off.
    // The kernel reports errors and full hang-ups regardless.
    event.events = (read ? EPOLLIN | EPOLLRDHUP : 0u) | (write ? EPOLLOUT : 0u);
    event.data.u64 = key;
    return event;
}
} // namespace

SocketWatcher::SocketWatcher(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{}

SocketWatcher::~SocketWatcher()
{
    // The notifier goes first because it watches the descriptor closed below.
    delete m_notifier;
    if (m_epoll >= 0)
        ::close(m_epoll);
}

void SocketWatcher::open()
{
    if (m_epoll >= 0)
        return;
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    // m_epoll stays negative on failure, so open() can be called again.
    if (m_epoll < 0)
        throw ChatErrors::socketError(QAbstractSocket::SocketResourceError);
    m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SocketWatcher::dispatch);
}

bool SocketWatcher::watch(int fd, quint64 key, bool read, bool write)
{
    epoll_event event = eventFor(key, read, write);
    return ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

bool SocketWatcher::change(int fd, quint64 key, bool read, bool write)
{
    // The new event replaces the old one entirely, so the key and both flags must be given each
    // time.
    epoll_event event = eventFor(key, read, write);
    return ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event) == 0;
}

void SocketWatcher::dispatch()
{
    std::array<epoll_event, eventsPerTurn> ready;
    int count;
    do {
        // The zero timeout keeps the event loop from blocking. Registration is level-triggered, so
        // events beyond this batch keep the epoll descriptor readable for the next turn.
        count = ::epoll_wait(m_epoll, ready.data(), int(ready.size()), 0);
    } while (count < 0 && errno == EINTR);
    // A handler may close other watched descriptors; their keys are looked up, never trusted.
    for (int i = 0; i < count; ++i) {
        const uint32_t e = ready[size_t(i)].events;
        // Hang-ups and errors count as Readable, because a read is what reveals the end or the
        // errno. A handler can therefore get Readable for a descriptor watched only for writing.
        const int events = (e & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR) ? Readable : 0) |
                           (e & EPOLLOUT ? Writable : 0);
        m_handler(ready[size_t(i)].data.u64, events);
    }
}
