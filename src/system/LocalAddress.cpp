/*
 * Walks the addresses from the back and returns the first IPv4 one it meets, skipping others.
 */
#include "system/LocalAddress.h"

namespace LocalAddress {

QString lastIPv4(const QList<QHostAddress> &addresses)
{
    for (auto it = addresses.crbegin(); it != addresses.crend(); ++it) {
        if (it->protocol() == QAbstractSocket::IPv4Protocol)
            return it->toString();
    }
    return {};
}

} // namespace LocalAddress
