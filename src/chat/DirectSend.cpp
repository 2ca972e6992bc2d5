/*
 * Tries the socket's descriptor directly and leaves the remainder to Qt's buffer.
 */
#include "chat/DirectSend.h"

#include <QTcpSocket>

#include <cerrno>
#include <sys/socket.h>

namespace DirectSend {

bool send(QTcpSocket &socket, const QByteArray &bytes)
{
    const qintptr fd = socket.socketDescriptor();
    qsizetype done = 0;
    // Bytes already waiting in Qt's buffer must leave first. If there are some, the direct attempt
    // is skipped and the whole message is appended behind them.
    if (fd >= 0 && socket.bytesToWrite() == 0) {
        while (done < bytes.size()) {
            const ssize_t n = ::send(int(fd), bytes.constData() + done, size_t(bytes.size() - done),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                done += n;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            } else if (errno != EINTR) {
                return false;
            }
        }
    }
    // If the kernel took 600 of 1000 bytes, the last 400 are queued here.
    if (done < bytes.size())
        socket.write(bytes.constData() + done, bytes.size() - done);
    return true;
}

} // namespace DirectSend
