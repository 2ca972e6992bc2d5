/*
 * Answers the host-discovery question over UDP. `setConnected` chooses the port pair and rebinds
 * the listener, whose incoming datagrams lead to `answer`; the hosting callback is asked for each
 * matching question, so the reply follows the current state.
 */
#include "chat/ChatDatagrams.h"

#include <QNetworkDatagram>

namespace {
constexpr qsizetype maxDatagramBytes = 64;
}

ChatDatagrams::ChatDatagrams(std::function<bool()> isHosting, QObject *parent)
    : QObject(parent), m_isHosting(std::move(isHosting))
{
    connect(&m_listener, &QUdpSocket::readyRead, this, &ChatDatagrams::answer);
}

void ChatDatagrams::setConnected(bool connected)
{
    const quint16 listenerPort = connected ? connectedListenerPort : idleListenerPort;
    // Both ports start at 0, so the first call gets past this test and binds.
    if (listenerPort == m_listenerPort)
        return;
    m_senderPort = connected ? connectedSenderPort : idleSenderPort;
    m_listenerPort = listenerPort;
    m_listener.close();
    // A port taken by another program only costs the discovery answer, which nothing needs.
    m_listener.bind(QHostAddress::AnyIPv4, m_listenerPort,
                    QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

void ChatDatagrams::answer()
{
    while (m_listener.hasPendingDatagrams()) {
        // One byte beyond the limit is read at most; a datagram cut there cannot equal the
        // ten-byte question.
        const QNetworkDatagram datagram = m_listener.receiveDatagram(maxDatagramBytes + 1);
        if (datagram.data() == "conchatkor" && m_isHosting())
            m_sender.writeDatagram("chatkoron", datagram.senderAddress(), m_senderPort);
    }
}
