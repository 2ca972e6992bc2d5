#pragma once

#include "chat/PairList.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The chat host: relays the main channel to every participant with the sender's nick, keeps the
// address/nick/position lists, refuses taken nicks and broadcasts the participant list. Both
// channels are told apart from each other only by port; participants only by address.
class ChatServer : public QObject
{
    Q_OBJECT

public:
    /// A received main-channel text is cut to this many bytes before it is relayed.
    static constexpr qsizetype maxMessageBytes = 4096;
    /// Connections beyond this many on one channel are closed as soon as they arrive.
    static constexpr int maxConnections = 1000;
    /// A participant that lets this much relayed text pile up unread is dropped.
    static constexpr qint64 maxPendingBytes = 1 << 20;

    explicit ChatServer(QObject *parent = nullptr);
    ~ChatServer() override;

    /// Clears the lists and listens on `port` (main) and `port` + 1 (nick); throws KorError when
    /// either port cannot be used.
    void start(int port);
    /// Closes both listeners and every connection, and clears the lists.
    void stop();
    bool isHosting() const { return m_main->isListening(); }
    /// Clears `ipconn`, `ipnombre`, `nombreip` and `conctaos`.
    void clearLists();
    /// Rebuilds `conctaos` and `ipconn` from the nick connections, in order.
    void refresh();
    /// The moderator's kick of the participant registered as `nick`, with its dialogs.
    void expel(const QString &nick);

    const QStringList &conctaos() const { return m_conctaos; }
    const PairList &ipconn() const { return m_ipconn; }
    const PairList &ipnombre() const { return m_ipnombre; }
    const PairList &nombreip() const { return m_nombreip; }
    int mainConnectionCount() const { return int(m_mainSockets.size()); }
    int nickConnectionCount() const { return int(m_nickSockets.size()); }

signals:
    /// The participant list went out to every nick connection.
    void listBroadcast(const QString &text);

private:
    void acceptMain();
    void acceptNick();
    void relay(QTcpSocket *from);
    void registerNick(QTcpSocket *from);
    void dropped(QTcpSocket *socket);
    void listenerFailed(QTcpServer *listener);
    void connectionFailed(QTcpSocket *socket, QAbstractSocket::SocketError error);
    void broadcastList();
    void rebuildNames();
    QStringList withNames(const QStringList &lines) const;
    void setConctaos(const QStringList &lines);
    void sendTo(QTcpSocket *socket, const QByteArray &bytes);
    void sendTo(QTcpSocket *socket, const QString &text);
    void sendToAll(const QList<QTcpSocket *> &sockets, const QString &text);
    QTcpSocket *mainAt(int position) const;
    void closeAll(QList<QTcpSocket *> &sockets);
    static QByteArray readMessage(QTcpSocket *socket);
    static QString addressOf(const QTcpSocket *socket);

    QTcpServer *m_main;
    QTcpServer *m_nick;
    QList<QTcpSocket *> m_mainSockets;
    QList<QTcpSocket *> m_nickSockets;
    QStringList m_conctaos;
    PairList m_ipconn;
    PairList m_ipnombre;
    PairList m_nombreip;
    QTimer m_broadcastTimer;
};
