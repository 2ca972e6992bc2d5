#pragma once

#include <QByteArray>

class QTcpSocket;

// Hands bytes to the kernel at once when nothing of the socket is waiting in Qt's buffer. Going
// through the buffer costs two event-loop notifications per write, which dominates a relay to
// hundreds of participants. What the kernel cannot take now goes through Qt's buffer, in order.
namespace DirectSend {
/// False when the connection is broken; the caller drops it.
bool send(QTcpSocket &socket, const QByteArray &bytes);
} // namespace DirectSend
