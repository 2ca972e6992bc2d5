#pragma once

#include "chat/ChatMessageReader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

// One participant's end of the two channels: main first, nick once main is up, the nick sent a
// second after the nick channel is up; every main-channel message read by the reading rule.
class ChatClient : public QObject
{
    Q_OBJECT

public:
    /// A longer read from the host is handled as several messages of at most this size.
    static constexpr qsizetype maxMessageBytes = 65536;

    explicit ChatClient(QObject *parent = nullptr);
    ~ChatClient() override;

    /// Connects the main channel to `host`:`port` (a name or a dotted IPv4 address); throws
    /// KorError for a port that cannot carry both channels.
    void open(const QString &host, int port, const QString &nick);
    /// Connects to this machine's own server from ports bound at once, so that the server can
    /// be told which connections are its host's (`localPorts`).
    void openLocal(int port, const QString &nick);
    /// The local ports of the main and the nick connection; 0 until they are bound.
    std::pair<quint16, quint16> localPorts() const
    {
        return {m_main.localPort(), m_nickChannel.localPort()};
    }
    /// Closes both connections; `closed` is emitted when the main one was established.
    void close();
    /// True from the main channel's connect event to its disconnect event.
    bool isConnected() const { return m_connected; }
    /// The nick sent on registration and looked for in the own echo.
    void setNick(const QString &nick);
    /// Sends `text` on the main channel with one write.
    void send(const QString &text);
    /// Registers again as `nick` once the first nick went out, and a second after the last
    /// one; false when it cannot yet.
    bool renick(const QString &nick);
    /// The nick the host knows this participant by.
    QString nick() const { return m_reader.ownNick(); }
    const QString &host() const { return m_host; }

signals:
    void mainStarting();
    void nickStarting();
    /// The nick went out: the participant takes part from now on.
    void registered();
    /// The name the host's address resolves to, empty when it has none.
    void peerNamed(const QString &name);
    /// The established main connection was closed, by either side.
    void closed();
    /// The main connection failed (refused, name not found, reset...).
    void failed();
    void messageReceived(const ChatMessageReader::Message &message);
    void participantsReceived(const QString &text);
    /// The nick connection failed; the text says why.
    void nickFailed(const QString &error);

private:
    void mainConnected();
    void mainDisconnected();
    void mainError(QAbstractSocket::SocketError error);
    void sendNick();
    void resolvePeer();
    void connectMain(const QString &host, int port, const QString &nick);
    void readMain();

    QTcpSocket m_main;
    QTcpSocket m_nickChannel;
    QTimer m_nickDelay;
    ChatMessageReader m_reader;
    QString m_host;
    int m_port = 0;
    bool m_connected = false;
    bool m_registered = false; // the nick went out on the nick channel
    QElapsedTimer m_nickSent;  // since the last nick went out
};
