#include "chat/ChatClient.h"

#include "chat/ChatErrors.h"
#include "chat/ChatProtocol.h"
#include "common/Cp1252.h"

#include <QHostInfo>

#include <algorithm>

namespace {
constexpr int nickDelayMs = 1000;
}

ChatClient::ChatClient(QObject *parent) : QObject(parent)
{
    // Single shot: the nick goes out once for each nick connection instead of being repeated every
    // second.
    m_nickDelay.setSingleShot(true);
    m_nickDelay.setInterval(nickDelayMs);
    connect(&m_nickDelay, &QTimer::timeout, this, &ChatClient::sendNick);

    connect(&m_main, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::ConnectingState)
            emit mainStarting();
    });
    connect(&m_main, &QAbstractSocket::connected, this, &ChatClient::mainConnected);
    connect(&m_main, &QAbstractSocket::disconnected, this, &ChatClient::mainDisconnected);
    connect(&m_main, &QAbstractSocket::errorOccurred, this, &ChatClient::mainError);
    connect(&m_main, &QIODevice::readyRead, this, &ChatClient::readMain);

    connect(&m_nickChannel, &QAbstractSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState s) {
                if (s == QAbstractSocket::ConnectingState)
                    emit nickStarting();
            });
    connect(&m_nickChannel, &QAbstractSocket::connected, &m_nickDelay, qOverload<>(&QTimer::start));
    connect(&m_nickChannel, &QIODevice::readyRead, this,
            [this] { emit participantsReceived(Cp1252::decode(m_nickChannel.readAll())); });
    connect(&m_nickChannel, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                if (error != QAbstractSocket::RemoteHostClosedError)
                    emit nickFailed(ChatErrors::text(error));
            });
}

ChatClient::~ChatClient()
{
    // The sockets die after the timer and the reader; they must not call back into them.
    m_main.disconnect();
    // Like the call above, this cuts signal connections, not the network link, which ends when the
    // socket is destroyed.
    m_nickChannel.disconnect();
}

void ChatClient::open(const QString &host, int port, const QString &nick)
{
    // Checked before `close`, so a bad port throws and leaves a running chat untouched.
    ChatProtocol::checkPort(port);
    close();
    connectMain(host, port, nick);
}

void ChatClient::connectMain(const QString &host, int port, const QString &nick)
{
    // Kept because `mainConnected` needs both later to open the second channel.
    m_host = host;
    m_port = port;
    setNick(nick);
    m_main.connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void ChatClient::openLocal(int port, const QString &nick)
{
    ChatProtocol::checkPort(port);
    close();
    // Both sockets get a system-chosen port before either connects, so `localPorts` is complete
    // before the server sees the first connection.
    for (QTcpSocket *socket : {&m_main, &m_nickChannel}) {
        if (!socket->bind(QHostAddress(QHostAddress::LocalHost)))
            throw ChatErrors::socketError(socket->error());
    }
    connectMain(QStringLiteral("127.0.0.1"), port, nick);
}

void ChatClient::setNick(const QString &nick)
{
    // The echo carries the nick as the wire does.
    m_reader.setOwnNick(ChatProtocol::asSent(nick));
}

void ChatClient::close()
{
    m_nickDelay.stop();
    m_registered = false;
    m_nickChannel.abort();
    if (!m_connected) {
        m_main.abort();
        return;
    }
    m_connected = false;
    m_main.disconnectFromHost(); // a line just written still goes out
    emit closed();
}

void ChatClient::send(const QString &text)
{
    if (m_connected)
        m_main.write(Cp1252::encode(text));
}

bool ChatClient::renick(const QString &nick)
{
    // Two nicks written close together would reach the host as one, merged into a third.
    if (!m_connected || !m_registered || m_nickSent.elapsed() < nickDelayMs)
        return false;
    m_reader.changeOwnNick(ChatProtocol::asSent(nick));
    m_nickChannel.write(Cp1252::encode(m_reader.ownNick()));
    m_nickSent.start();
    return true;
}

void ChatClient::readMain()
{
    const QByteArray bytes = m_main.readAll();
    // A read of 150000 bytes gives messages of 65536, 65536 and 18928 bytes. Windows-1252 uses one
    // byte per character, so a cut never splits one.
    for (qsizetype at = 0; at < bytes.size(); at += maxMessageBytes)
        emit messageReceived(m_reader.read(Cp1252::decode(
            QByteArrayView(bytes).sliced(at, std::min(maxMessageBytes, bytes.size() - at)))));
}

void ChatClient::mainConnected()
{
    m_connected = true;
    m_main.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // `checkPort` stops at 65534, so the sum still fits in 16 bits: port 2002 leads to 2003 here.
    m_nickChannel.connectToHost(m_host, quint16(m_port + 1), QIODevice::ReadWrite,
                                QAbstractSocket::IPv4Protocol);
}

void ChatClient::mainDisconnected()
{
    // The flag is still set only when the close did not start in `close`, usually because the peer
    // ended it.
    if (m_connected)
        close();
}

void ChatClient::mainError(QAbstractSocket::SocketError error)
{
    // The peer closing is an ordinary disconnection, reported by `disconnected`.
    if (error != QAbstractSocket::RemoteHostClosedError)
        emit failed();
}

void ChatClient::sendNick()
{
    m_nickChannel.write(Cp1252::encode(m_reader.ownNick()));
    m_registered = true;
    m_nickSent.start();
    emit registered();
    resolvePeer();
}

void ChatClient::resolvePeer()
{
    // Looking up an address asks for its name. Qt hands the address back when there is none, hence
    // the comparison with `peer`.
    const QHostAddress peer = m_main.peerAddress();
    QHostInfo::lookupHost(peer.toString(), this, [this, peer](const QHostInfo &info) {
        const QString name = info.hostName();
        emit peerNamed(info.error() == QHostInfo::NoError && name != peer.toString() ? name
                                                                                     : QString());
    });
}
