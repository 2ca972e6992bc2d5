/*
 * Wraps one connected descriptor with non-blocking reads and writes and a queue for what the
 * kernel does not accept. A send goes straight to the kernel while the queue is empty and
 * otherwise lines up behind it; flush later drains the queue from the front. Three counters must
 * stay in step with this: the bytes sent of the front message, the bytes still queued and the
 * total the kernel has taken.
 */
#include "chat/PeerSocket.h"

#include <cerrno>
#include <utility>

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

PeerSocket::PeerSocket(int descriptor) : m_fd(descriptor)
{
    int on = 1;
    // An early return leaves the peer address null, so isValid() is false. The descriptor is still
    // owned and the destructor closes it.
    if (::ioctl(m_fd, FIONBIO, &on) != 0)
        return;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0)
        return;
    m_peer = QHostAddress(reinterpret_cast<const sockaddr *>(&peer));
    if (peer.ss_family == AF_INET)
        m_peerPort = ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port);
    else if (peer.ss_family == AF_INET6)
        m_peerPort = ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port);
}

PeerSocket::~PeerSocket()
{
    close();
}

// The member initialisers have already set the descriptor to -1, so the close() inside the
// assignment finds nothing to close.
PeerSocket::PeerSocket(PeerSocket &&other) noexcept
{
    *this = std::move(other);
}

PeerSocket &PeerSocket::operator=(PeerSocket &&other) noexcept
{
    if (this != &other) {
        close();
        // The source is left with -1, so only one of the two objects ever closes the descriptor.
        m_fd = std::exchange(other.m_fd, -1);
        m_peer = std::move(other.m_peer);
        m_peerPort = other.m_peerPort;
        m_queue = std::move(other.m_queue);
        m_sentOfFirst = std::exchange(other.m_sentOfFirst, 0);
        m_queued = std::exchange(other.m_queued, 0);
        m_sent = std::exchange(other.m_sent, 0);
    }
    return *this;
}

void PeerSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_queue.clear();
    m_queued = 0;
}

PeerSocket::Received PeerSocket::receive(char *into, qsizetype capacity)
{
    Received got;
    for (;;) {
        // Makes at most one successful read per call. `capacity` must be above zero, because a
        // result of 0 is taken as the peer's orderly close.
        const ssize_t n = ::recv(m_fd, into, size_t(capacity), MSG_DONTWAIT);
        if (n > 0) {
            got.bytes = n;
        } else if (n == 0) {
            got.ended = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            got.ended = true;
            got.error = errno;
        }
        return got;
    }
}

// SIOCOUTQ gives the bytes in the kernel's send queue that the peer has not acknowledged: with
// 1000 taken and 300 outstanding, the result is 700. Bytes in m_queue are in neither number.
qint64 PeerSocket::deliveredBytes() const
{
    int unacknowledged = 0;
    if (m_fd < 0 || ::ioctl(m_fd, SIOCOUTQ, &unacknowledged) != 0)
        return m_sent;
    return m_sent - unacknowledged;
}

qsizetype PeerSocket::sendNow(const char *data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n =
            ::send(m_fd, data + done, size_t(size - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            done += n;
            // Counted after each partial send, so the total stays right even if a later round
            // fails and returns -1.
            m_sent += n;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        else if (errno != EINTR)
            return -1;
    }
    return done;
}

bool PeerSocket::send(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    qsizetype done = 0;
    // With messages already queued, sending now would overtake them, so `done` stays 0 and the
    // whole message is queued.
    if (m_queue.empty()) {
        done = sendNow(bytes.constData(), bytes.size());
        if (done < 0)
            return false;
    }
    if (done < bytes.size()) {
        // The offset belongs to the front message only, so it is set just when this message
        // becomes the front. If the kernel takes 600 of 1000 bytes, the whole array is queued with
        // offset 600 and m_queued grows by 400.
        if (m_queue.empty())
            m_sentOfFirst = done;
        m_queue.push_back(bytes);
        m_queued += bytes.size() - done;
    }
    return true;
}

bool PeerSocket::flush()
{
    if (m_fd < 0)
        return false;
    while (!m_queue.empty()) {
        const QByteArray &front = m_queue.front();
        const qsizetype left = front.size() - m_sentOfFirst;
        const qsizetype done = sendNow(front.constData() + m_sentOfFirst, left);
        if (done < 0)
            return false;
        m_queued -= done;
        // A partial send means the kernel is full for now. Continuing that example, if 150 more
        // bytes go out, the offset becomes 750, m_queued drops to 250 and the loop stops.
        if (done < left) {
            m_sentOfFirst += done;
            break;
        }
        m_queue.pop_front();
        m_sentOfFirst = 0;
    }
    return true;
}

void PeerSocket::resetOnClose()
{
    // Lingering switched on with a timeout of zero makes close() reset the connection. It has to
    // be set before the descriptor is closed.
    const linger now{1, 0};
    if (m_fd >= 0)
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
}

bool PeerSocket::isPeerGone(int error)
{
    return error == ECONNRESET || error == EPIPE || error == ESHUTDOWN;
}

QAbstractSocket::SocketError PeerSocket::errorOf(int error)
{
    // The first three cases are the same errno values that isPeerGone accepts, so a change to one
    // list belongs in the other.
    switch (error) {
    case ECONNRESET:
    case EPIPE:
    case ESHUTDOWN:
        return QAbstractSocket::RemoteHostClosedError;
    case ETIMEDOUT:
        return QAbstractSocket::SocketTimeoutError;
    case ENOBUFS:
    case ENOMEM:
        return QAbstractSocket::SocketResourceError;
    default:
        return QAbstractSocket::NetworkError;
    }
}
