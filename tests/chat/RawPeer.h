#pragma once

#include "chat/ChatServer.h"
#include "common/Cp1252.h"
#include "common/KorError.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// A participant that speaks the wire by hand from its own loopback address and records every
// byte it receives on either channel.
class RawPeer
{
public:
    explicit RawPeer(const QString &address) : m_address(address)
    {
        for (QTcpSocket *s : {&main, &nick}) {
            QByteArray &sink = s == &main ? mainBytes : nickBytes;
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, &sink] { sink += s->readAll(); });
        }
    }

    /// Opens the main channel, then the nick channel, each bound to the peer's address.
    bool join(quint16 port) { return open(main, port) && open(nick, port + 1); }
    /// Binds both sockets now, so that their local ports are known before they connect.
    bool bindBoth()
    {
        return main.bind(QHostAddress(m_address)) && nick.bind(QHostAddress(m_address));
    }
    bool open(QTcpSocket &socket, quint16 port)
    {
        if (socket.state() != QAbstractSocket::BoundState && !socket.bind(QHostAddress(m_address)))
            return false;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(3000);
    }
    void say(const QByteArray &bytes) { write(main, bytes); }
    void registerNick(const QByteArray &bytes) { write(nick, bytes); }
    static void write(QTcpSocket &socket, const QByteArray &bytes)
    {
        if (socket.state() != QAbstractSocket::ConnectedState)
            return;
        socket.write(bytes);
        socket.flush();
    }
    bool closed(const QTcpSocket &socket) const
    {
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    QTcpSocket main;
    QTcpSocket nick;
    QByteArray mainBytes;
    QByteArray nickBytes;

private:
    QString m_address;
};

// Resident memory says nothing under the address sanitizer, which holds freed memory back.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool residentMemoryIsMeaningful = false;
#else
inline constexpr bool residentMemoryIsMeaningful = true;
#endif

// A main/nick port pair that is free right now.
inline quint16 freePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::AnyIPv4, 0))
            continue;
        const quint16 port = probe.serverPort();
        if (port >= 65534)
            continue;
        QTcpServer next;
        if (next.listen(QHostAddress::AnyIPv4, port + 1))
            return port;
    }
    return 0;
}

// Starts `server` on a free pair of ports and returns the main port.
inline quint16 startOnFreePorts(ChatServer &server)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const quint16 port = freePortPair();
        try {
            server.start(port);
            return port;
        } catch (const KorError &) {
        }
    }
    return 0;
}
