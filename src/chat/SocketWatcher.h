#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Many descriptors watched through one: they sit in an epoll set, and the event loop watches only
// the set. A loop turn then costs the same with ten peers as with thousands, and adding or
// removing a peer does not touch the loop's own lists.
class SocketWatcher : public QObject
{
    Q_OBJECT

public:
    enum Event { Readable = 1, Writable = 2 };
    /// `key` is what the descriptor was watched with; `events` a set of Event. A closed or broken
    /// connection is reported as readable: reading it tells which.
    using Handler = std::function<void(quint64 key, int events)>;

    explicit SocketWatcher(Handler handler, QObject *parent = nullptr);
    ~SocketWatcher() override;

    /// Makes the set, once; throws KorError when the system has none to spare.
    void open();

    /// False when the system refuses to watch one more descriptor.
    bool watch(int fd, quint64 key, bool read, bool write);
    /// False when the system refuses the change.
    bool change(int fd, quint64 key, bool read, bool write);
    // A descriptor leaves the set when it is closed.

private:
    void dispatch();

    Handler m_handler;
    int m_epoll = -1;
    QSocketNotifier *m_notifier = nullptr;
};
