#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>

#include <deque>

// One accepted TCP connection as a bare descriptor, with the bytes the kernel could not take yet
// queued in order. Queued bytes share the sender's buffer, so a message sent to many peers is
// held once however many of them are behind.
class PeerSocket
{
public:
    struct Received
    {
        qsizetype bytes = 0; // taken into the caller's buffer
        bool ended = false;  // the peer closed, or the connection broke (see error)
        int error = 0;       // errno when it broke, 0 for an orderly close
    };

    PeerSocket() = default;
    /// Takes over `descriptor`: non-blocking, no send delay, peer address read.
    explicit PeerSocket(int descriptor);
    ~PeerSocket();
    PeerSocket(PeerSocket &&other) noexcept;
    PeerSocket &operator=(PeerSocket &&other) noexcept;
    PeerSocket(const PeerSocket &) = delete;
    PeerSocket &operator=(const PeerSocket &) = delete;

    /// False when the descriptor could not be set up or has no peer.
    bool isValid() const { return m_fd >= 0 && !m_peer.isNull(); }
    int descriptor() const { return m_fd; }
    const QHostAddress &peerAddress() const { return m_peer; }
    quint16 peerPort() const { return m_peerPort; }

    /// Takes up to `capacity` bytes of what has arrived; nothing, not ended, when none has.
    Received receive(char *into, qsizetype capacity);
    /// Hands `bytes` to the kernel behind whatever is queued; the rest is queued. False when the
    /// connection is broken.
    bool send(const QByteArray &bytes);
    /// Hands queued bytes to the kernel as far as it takes them. False when broken.
    bool flush();
    qint64 queuedBytes() const { return m_queued; }
    /// Every byte the peer's side has acknowledged so far; what the kernel took when it cannot
    /// tell.
    qint64 deliveredBytes() const;
    /// On close, a reset, and what the kernel still holds for the peer is thrown away.
    void resetOnClose();

    /// The suite's name for a broken connection's errno.
    static QAbstractSocket::SocketError errorOf(int error);
    /// True for an errno that only means the peer went away.
    static bool isPeerGone(int error);

private:
    void close();
    /// Bytes of `data` the kernel took, or -1 when the connection is broken.
    qsizetype sendNow(const char *data, qsizetype size);

    int m_fd = -1;
    QHostAddress m_peer;
    quint16 m_peerPort = 0;
    std::deque<QByteArray> m_queue;
    qsizetype m_sentOfFirst = 0; // bytes of m_queue.front() already sent
    qint64 m_queued = 0;
    qint64 m_sent = 0;
};
