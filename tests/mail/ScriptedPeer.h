#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QMutex>

#include <atomic>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A server on 127.0.0.1 that misbehaves on purpose: it takes one connection and plays a script
// on its own thread, as no real server would. Later connections wait unanswered in the backlog.
class ScriptedPeer
{
public:
    class Connection
    {
    public:
        /// Sends `bytes` at once, as one write.
        void send(const QByteArray &bytes) const
        {
            qsizetype sent = 0;
            while (sent < bytes.size() && !m_peer.m_stopping) {
                const ssize_t n = ::send(m_fd, bytes.constData() + sent,
                                         size_t(bytes.size() - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                sent += n;
            }
        }
        /// The next line the client sent, without its line end; empty once it closed or after
        /// `waitMs` of silence.
        QByteArray line(int waitMs = 5000)
        {
            for (;;) {
                const qsizetype end = m_pending.indexOf('\n');
                if (end >= 0) {
                    QByteArray line = m_pending.left(end);
                    m_pending.remove(0, end + 1);
                    if (line.endsWith('\r'))
                        line.chop(1);
                    QMutexLocker lock(&m_peer.m_mutex);
                    m_peer.m_received << line;
                    return line;
                }
                if (!readable(waitMs))
                    return QByteArray();
                char chunk[4096];
                const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
                if (n <= 0)
                    return QByteArray();
                m_pending.append(chunk, n);
            }
        }
        /// Reads lines until one starts with `command` (case-insensitive); false if none came.
        bool expect(const QByteArray &command)
        {
            for (;;) {
                const QByteArray next = line();
                if (next.isEmpty())
                    return false;
                if (next.toUpper().startsWith(command.toUpper()))
                    return true;
            }
        }
        /// Waits while the peer is not stopped, at most `ms`.
        void pause(int ms) const
        {
            for (int waited = 0; waited < ms && !m_peer.m_stopping; waited += 10)
                ::usleep(10000);
        }
        /// Waits until the client closes (or the peer stops).
        void untilClosed()
        {
            while (!m_peer.m_stopping) {
                if (!readable(100))
                    continue;
                char chunk[4096];
                if (::recv(m_fd, chunk, sizeof chunk, 0) <= 0)
                    return;
            }
        }

    private:
        friend class ScriptedPeer;
        Connection(ScriptedPeer &peer, int fd) : m_peer(peer), m_fd(fd) {}
        bool readable(int waitMs) const
        {
            for (int waited = 0; waited < waitMs && !m_peer.m_stopping; waited += 50) {
                pollfd entry{m_fd, POLLIN, 0};
                if (::poll(&entry, 1, 50) > 0)
                    return true;
            }
            return false;
        }

        ScriptedPeer &m_peer;
        int m_fd;
        QByteArray m_pending;
    };

    using Script = std::function<void(Connection &)>;

    explicit ScriptedPeer(Script script)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, script = std::move(script)] {
            pollfd entry{m_listener, POLLIN, 0};
            while (!m_stopping && ::poll(&entry, 1, 50) <= 0) {
            }
            if (m_stopping)
                return;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            Connection connection(*this, fd);
            script(connection);
            ::close(fd);
        });
    }
    ~ScriptedPeer()
    {
        m_stopping = true;
        m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    /// Every line the client sent so far.
    QByteArrayList received() const
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }
    bool receivedStartingWith(const QByteArray &command) const
    {
        for (const QByteArray &line : received()) {
            if (line.toUpper().startsWith(command.toUpper()))
                return true;
        }
        return false;
    }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable QMutex m_mutex;
    QByteArrayList m_received;
    std::thread m_thread;
};
