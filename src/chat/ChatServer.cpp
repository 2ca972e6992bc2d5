#include "chat/ChatServer.h"

#include "chat/ChatProtocol.h"
#include "chat/DirectSend.h"
#include "common/Cp1252.h"
#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "common/Prompter.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

namespace {
constexpr int broadcastDelayMs = 2000;
constexpr int acceptRetryMs = 1000;

KorError socketError(const QTcpServer &server, int port)
{
    return KorError(QStringLiteral("SocketError"),
                    QStringLiteral("%1 (port %2)").arg(server.errorString()).arg(port));
}
} // namespace

ChatServer::ChatServer(QObject *parent)
    : QObject(parent), m_main(new QTcpServer(this)), m_nick(new QTcpServer(this))
{
    m_broadcastTimer.setObjectName(QStringLiteral("Timer2"));
    m_broadcastTimer.setInterval(broadcastDelayMs);
    m_broadcastTimer.setSingleShot(true);
    connect(&m_broadcastTimer, &QTimer::timeout, this, &ChatServer::broadcastList);
    connect(m_main, &QTcpServer::newConnection, this, &ChatServer::acceptMain);
    connect(m_nick, &QTcpServer::newConnection, this, &ChatServer::acceptNick);
    for (QTcpServer *listener : {m_main, m_nick})
        connect(listener, &QTcpServer::acceptError, this,
                [this, listener] { listenerFailed(listener); });
}

void ChatServer::listenerFailed(QTcpServer *listener)
{
    const QPointer<QTcpServer> guard(listener);
    ErrorGuard::report(socketError(*listener, listener->serverPort()));
    // Qt stops accepting after such an error. Accepting resumes a little after the host was told,
    // so a passing shortage (of descriptors, say) does not leave the chat deaf to newcomers.
    if (guard) {
        QTimer::singleShot(acceptRetryMs, guard.data(), [guard] {
            if (guard->isListening())
                guard->resumeAccepting();
        });
    }
}

void ChatServer::connectionFailed(QTcpSocket *socket, QAbstractSocket::SocketError error)
{
    // A participant leaving, even abruptly, is an ordinary disconnection.
    if (error != QAbstractSocket::RemoteHostClosedError)
        ErrorGuard::report(KorError(QStringLiteral("SocketError"), socket->errorString()));
}

ChatServer::~ChatServer()
{
    stop();
}

void ChatServer::start(int port)
{
    ChatProtocol::checkPort(port);
    clearLists();
    if (!m_main->listen(QHostAddress::AnyIPv4, quint16(port)))
        throw socketError(*m_main, port);
    m_nick->close();
    if (!m_nick->listen(QHostAddress::AnyIPv4, quint16(port + 1))) {
        const KorError error = socketError(*m_nick, port + 1);
        m_main->close();
        throw error;
    }
}

void ChatServer::stop()
{
    m_main->close();
    m_nick->close();
    closeAll(m_mainSockets);
    closeAll(m_nickSockets);
    clearLists();
}

void ChatServer::closeAll(QList<QTcpSocket *> &sockets)
{
    const QList<QTcpSocket *> closing = std::exchange(sockets, {});
    for (QTcpSocket *socket : closing) {
        socket->disconnect(this);
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    }
}

void ChatServer::clearLists()
{
    m_ipconn.clear();
    m_ipnombre.clear();
    m_nombreip.clear();
    setConctaos({});
}

void ChatServer::acceptMain()
{
    while (QTcpSocket *socket = m_main->nextPendingConnection()) {
        if (m_mainSockets.size() >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_mainSockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { relay(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropped(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError e) { connectionFailed(socket, e); });
    }
}

void ChatServer::acceptNick()
{
    bool accepted = false;
    while (QTcpSocket *socket = m_nick->nextPendingConnection()) {
        if (m_nickSockets.size() >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_nickSockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { registerNick(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropped(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError e) { connectionFailed(socket, e); });
        accepted = true;
    }
    if (accepted)
        refresh();
}

void ChatServer::dropped(QTcpSocket *socket)
{
    socket->disconnect(this);
    socket->deleteLater();
    m_mainSockets.removeOne(socket);
    if (m_nickSockets.removeOne(socket))
        refresh();
}

QByteArray ChatServer::readMessage(QTcpSocket *socket)
{
    // One notification is one message; whatever exceeds the limit is read and thrown away so a
    // flood cannot be multiplied by the relay.
    QByteArray bytes = socket->readAll();
    if (bytes.size() > maxMessageBytes)
        bytes.truncate(maxMessageBytes);
    return bytes;
}

QString ChatServer::addressOf(const QTcpSocket *socket)
{
    const QHostAddress peer = socket->peerAddress();
    bool mapped = false;
    const QHostAddress v4(peer.toIPv4Address(&mapped));
    return mapped ? v4.toString() : peer.toString();
}

void ChatServer::sendTo(QTcpSocket *socket, const QByteArray &bytes)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // A broken connection, or a reader that never reads and would hold the host's memory, is
    // dropped.
    if (!DirectSend::send(*socket, bytes) || socket->bytesToWrite() > maxPendingBytes)
        socket->abort();
}

void ChatServer::sendTo(QTcpSocket *socket, const QString &text)
{
    sendTo(socket, Cp1252::encode(text));
}

void ChatServer::sendToAll(const QList<QTcpSocket *> &sockets, const QString &text)
{
    const QByteArray bytes = Cp1252::encode(text);
    const QList<QTcpSocket *> targets = sockets; // a dropped reader leaves the list meanwhile
    for (QTcpSocket *socket : targets)
        sendTo(socket, bytes);
}

void ChatServer::relay(QTcpSocket *from)
{
    const QByteArray bytes = readMessage(from);
    if (bytes.isEmpty())
        return;
    sendToAll(m_mainSockets,
              ChatProtocol::relayed(m_ipnombre.value(addressOf(from)), Cp1252::decode(bytes)));
}

void ChatServer::registerNick(QTcpSocket *from)
{
    const QByteArray bytes = readMessage(from);
    if (bytes.isEmpty())
        return;
    const QString address = addressOf(from);
    const QString nick = Cp1252::decode(bytes).left(ChatProtocol::maxNickLength);

    m_ipnombre.removeKey(address);
    m_ipnombre.addUnique(address, nick);
    m_nombreip.removeValue(address);
    if (m_nombreip.containsKey(nick)) {
        bool ok = false;
        const int position = m_ipconn.value(address).toInt(&ok);
        if (QTcpSocket *main = ok ? mainAt(position) : nullptr) {
            sendTo(main, ChatProtocol::nickRefusal());
            main->disconnectFromHost();
        }
    }
    m_nombreip.addUnique(nick, address);
    rebuildNames();
}

QTcpSocket *ChatServer::mainAt(int position) const
{
    return position >= 0 && position < m_mainSockets.size() ? m_mainSockets.at(position) : nullptr;
}

QStringList ChatServer::withNames(const QStringList &lines) const
{
    QStringList kept;
    QStringList names;
    for (const QString &line : lines) {
        const QString nick = m_ipnombre.value(line);
        if (nick.isEmpty())
            kept.append(line);
        else
            names.append(nick);
    }
    return kept + names;
}

void ChatServer::rebuildNames()
{
    const QStringList lines = withNames(m_conctaos);
    if (lines != m_conctaos)
        setConctaos(lines);
}

void ChatServer::refresh()
{
    // Rebuilding the names after each appended line leaves every line in connection order with
    // its nick, so the list is built that way in one pass.
    QStringList lines;
    m_ipconn.clear();
    for (int k = 0; k < m_nickSockets.size(); ++k) {
        const QString address = addressOf(m_nickSockets.at(k));
        const QString nick = m_ipnombre.value(address);
        lines.append(nick.isEmpty() ? address : nick);
        m_ipconn.addUnique(address, QString::number(k));
    }
    // Rewritten even when it reads the same, so the list goes out again.
    setConctaos(lines);
}

void ChatServer::setConctaos(const QStringList &lines)
{
    if (lines.isEmpty() && m_conctaos.isEmpty())
        return;
    m_conctaos = lines;
    m_broadcastTimer.start();
}

void ChatServer::broadcastList()
{
    m_broadcastTimer.stop();
    if (!isHosting())
        return;
    const QString text = ChatProtocol::participantList(m_conctaos);
    if (text.isEmpty())
        return;
    sendToAll(m_nickSockets, text);
    emit listBroadcast(text);
}

void ChatServer::expel(const QString &nick)
{
    Prompter &prompter = Prompter::instance();
    if (!isHosting()) {
        prompter.message(
            QStringLiteral("No has creado tu el servidor, no puedes echar a nadie.. ;)"));
        return;
    }
    bool ok = false;
    int position = m_ipconn.value(m_nombreip.value(nick)).toInt(&ok);
    if (!ok)
        position = 0;
    if (!prompter.askYesNo(
            QStringLiteral("¿Seguro que quieres expulsar del chat a \"%1\"?").arg(nick))) {
        prompter.message(QStringLiteral("Expulsión CANCELADA"));
        return;
    }
    if (position == 0) {
        prompter.message(QStringLiteral("No te puedes expulsar A TI MISMO."));
        return;
    }
    if (QTcpSocket *main = mainAt(position)) {
        sendTo(main, ChatProtocol::kickNotice());
        main->disconnectFromHost();
    }
    prompter.message(QStringLiteral("Expulsión efectuada"));
    refresh();
}
