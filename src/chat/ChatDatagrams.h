#pragma once

#include <QObject>
#include <QUdpSocket>

#include <functional>

// The datagram pair kept beside the chat: a sender that sends nothing of its own and a listener
// that only answers the host-discovery question while hosting. Ports move while connected.
class ChatDatagrams : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 idleSenderPort = 11344;
    static constexpr quint16 idleListenerPort = 11364;
    static constexpr quint16 connectedSenderPort = 12344;
    static constexpr quint16 connectedListenerPort = 12364;

    explicit ChatDatagrams(std::function<bool()> isHosting, QObject *parent = nullptr);

    /// Moves the pair to its connected or idle ports; nothing happens when it is there already.
    void setConnected(bool connected);
    quint16 listenerPort() const { return m_listenerPort; }
    quint16 senderPort() const { return m_senderPort; }

private:
    void answer();

    std::function<bool()> m_isHosting;
    QUdpSocket m_sender;
    QUdpSocket m_listener;
    quint16 m_senderPort = 0;
    quint16 m_listenerPort = 0;
};
