#pragma once

#include "chat/HandoffListener.h"
#include "chat/NickDirectory.h"
#include "chat/PeerSocket.h"
#include "chat/SocketWatcher.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <map>

// The chat host: relays the main channel to every participant with the sender's nick, keeps who
// is registered as what, refuses taken nicks and broadcasts the participant list. A participant
// is its address; its nick connection is paired with the earliest unpaired main connection from
// the same address. The host's own client is known by the ports it connects from, so nobody else
// on this machine can speak or register as the host. The connections are bare descriptors in one
// watched set, so what a join, a line or a list costs does not grow with the sockets the event loop
// would otherwise poll.
class ChatServer : public QObject
{
    Q_OBJECT

public:
    /// A received main-channel text longer than this is relayed as several messages, cut after
    /// a line break wherever there is one.
    static constexpr qsizetype maxMessageBytes = 4096;
    /// In a burst, the line a read ends in waits this long for the rest of it to arrive; a rest
    /// that has arrived meanwhile is read before the line would go out alone.
    static constexpr int cutLineWaitMs = 50;
    /// What is taken from one sender per notification; the rest waits in the kernel meanwhile.
    static constexpr qint64 readChunkBytes = 64 * 1024;
    /// A participant that lets this much relayed text pile up unread is dropped.
    static constexpr qint64 maxPendingBytes = 1 << 20;
    /// Above this much relayed text waiting for all participants, the readers that have taken
    /// nothing for longest go.
    static constexpr qint64 queueBudgetBytes = qint64(64) << 20;
    /// Connections one address may hold on each channel (the host's own client aside).
    static constexpr int maxPerAddress = 4;
    /// A connection that is not part of a registered participant by then is closed.
    static constexpr int registrationTimeoutMs = 30000;
    /// Relayed lines a participant who joins is sent, as one message after its registration.
    static constexpr int historyLines = 20;

    explicit ChatServer(QObject *parent = nullptr);
    ~ChatServer() override;

    /// Clears the lists and listens on `port` (main) and `port` + 1 (nick); throws KorError when
    /// either port cannot be used. Raises the process's descriptor limit as far as it may go.
    void start(int port);
    /// Closes both listeners and every connection, and clears the lists.
    void stop();
    bool isHosting() const { return m_main->isListening(); }
    /// Forgets every registered nick.
    void clearLists();
    /// Sends the participant list again once the broadcast delay has passed.
    void refresh();
    /// The moderator's kick of the participant registered as `nick`, with its dialogs.
    void expel(const QString &nick);
    /// The local ports of the host's own client on 127.0.0.1.
    void setOwnClientPorts(quint16 mainPort, quint16 nickPort);
    void setRegistrationTimeout(int ms) { m_registrationTimeoutMs = ms; }
    void setQueueBudget(qint64 bytes) { m_queueBudget = bytes; }
    void setCutLineWait(int ms) { m_cutLineWaitMs = ms; }
    /// Whether participants who join get the last lines said before them; off forgets them.
    void setHistoryEnabled(bool on);
    bool historyEnabled() const { return m_historyOn; }

    /// The participant list as it goes out: one line per nick connection, in connection order,
    /// its nick or, when it has none yet, its address.
    QStringList conctaos() const;
    const NickDirectory &nicks() const { return m_nicks; }
    /// The nick that lines from `address` carry (another process on this machine included).
    QString nickOf(const QString &address) const { return m_nicks.nickOf(address); }
    /// The host's own nick.
    QString ownNick() const { return m_nicks.nickOf(ownSender()); }
    int mainConnectionCount() const { return int(m_connections[Main].size()); }
    int nickConnectionCount() const { return int(m_connections[Nick].size()); }
    /// Connections the host may hold in all, from the descriptors left when it started.
    int connectionCap() const { return m_cap; }
    /// Relayed bytes waiting in the host for participants to read them.
    qint64 queuedBytes() const { return m_queuedTotal; }

signals:
    /// The participant list went out to every nick connection.
    void listBroadcast(const QString &text);

private:
    enum Channel { Main = 0, Nick = 1 };

    struct Connection
    {
        PeerSocket socket;
        Channel channel = Main;
        quint64 serial = 0;
        QString address;
        bool own = false;
        Connection *pair = nullptr;  // the other channel of the same participant
        bool registered = false;     // nick channel: a nick of its own was accepted
        bool closing = false;        // closes once its queued bytes are sent; takes no more
        bool watchingWrites = false; // the watcher reports when the kernel takes more
        qint64 queued = 0;           // bytes waiting in the host, as counted in m_queuedTotal
        qint64 delivered = 0;        // what the peer had taken when last looked at
        qint64 sampledMs = 0;        // when that was
        qint64 progressMs = 0;       // when it was last seen taking bytes
        quint64 relayedBefore = 0;   // main channel: the lines relayed before it was accepted
        QByteArray cutLine;          // main channel: the start of a burst's unfinished line
        qint64 cutLineDueMs = 0;     // when it goes out alone if the rest has not come
    };
    struct AddressSlots
    {
        std::array<int, 2> count{};
        std::deque<Connection *> unpairedMains; // in order of acceptance
    };
    struct Deadline
    {
        qint64 dueMs;
        Channel channel;
        quint64 serial;
    };

    static QString ownSender() { return QStringLiteral("(host)"); }
    QString senderOf(const Connection &c) const { return c.own ? ownSender() : c.address; }

    static quint64 keyOf(Channel channel, quint64 serial) { return serial << 1 | channel; }
    static quint64 keyOf(const Connection &c) { return keyOf(c.channel, c.serial); }
    void accept(Channel channel, int descriptor);
    bool isOwn(const PeerSocket &socket, Channel channel) const;
    void add(PeerSocket socket, Channel channel, const QString &address, bool own);
    void pairNick(Connection &nick);
    void onEvent(quint64 key, int events);
    void receive(Connection &c);
    bool flush(Connection &c);
    bool watchWrites(Connection &c);
    void closeWhenSent(Connection &c);
    void drop(Connection &c);
    void forget(Connection &c);
    PeerSocket::Received receiveMain(Connection &c);
    void relay(Connection &from, QByteArrayView bytes);
    void relayCutLines();
    void registerNick(Connection &from, QByteArrayView bytes);
    void refuse(Connection &nick);
    void sendHistory(Connection &main);
    void listChanged();
    void broadcastList();
    void sendToAll(Channel channel, const QByteArray &bytes);
    bool sendTo(Connection &c, const QByteArray &bytes);
    void updateQueued(Connection &c);
    void noteProgress(Connection &c, bool caughtUpUntilNow);
    void shedStalled();
    void checkDeadlines();
    bool belongsToParticipant(const Connection &c) const;
    Connection *find(Channel channel, quint64 serial);
    Connection *find(quint64 key) { return find(Channel(key & 1), key >> 1); }
    void listenerFailed(QTcpServer *listener, QAbstractSocket::SocketError error);
    static QString addressOf(const QHostAddress &peer);

    HandoffListener *m_main;
    HandoffListener *m_nick;
    SocketWatcher m_watcher;
    QByteArray m_readBuffer;
    std::array<std::map<quint64, Connection>, 2> m_connections; // by serial: connection order
    QHash<QString, AddressSlots> m_addresses;
    QHash<QString, Connection *> m_registrants; // sender -> nick connection of its current nick
    Connection *m_ownMain = nullptr;
    std::array<quint16, 2> m_ownPorts{};
    NickDirectory m_nicks;
    quint64 m_nextSerial = 1;
    int m_cap = 0;
    qint64 m_queuedTotal = 0;
    qint64 m_queueBudget = queueBudgetBytes;
    int m_registrationTimeoutMs = registrationTimeoutMs;
    int m_cutLineWaitMs = cutLineWaitMs;
    std::deque<Deadline> m_deadlines;
    QElapsedTimer m_clock;
    QTimer m_deadlineTimer;
    std::deque<std::pair<qint64, quint64>> m_cutLines; // when due, connection key
    bool m_historyOn = true;
    quint64 m_relayed = 0;                                // relayed lines so far
    std::deque<std::pair<quint64, QByteArray>> m_history; // the last ones, by number, as sent
    QTimer m_cutLineTimer;
    QTimer m_broadcastTimer;
    QTimer m_trimTimer;
};
