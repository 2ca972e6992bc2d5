/*
 * Picks one IPv4 address to show from the host name's addresses and those of the network
 * interfaces. The choice works only on the lists it is given, while the other function asks the
 * system for the interface list.
 */
#include "chat/LocalAddress.h"

#include <QNetworkInterface>

namespace {
bool isIPv4(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}
} // namespace

namespace LocalAddress {

QString choose(const QList<QHostAddress> &resolved, const QList<QHostAddress> &interfaceAddresses)
{
    QHostAddress named;
    for (const QHostAddress &candidate : resolved) {
        // There is no break, so a later IPv4 address replaces an earlier one.
        if (isIPv4(candidate))
            named = candidate;
    }
    if (!named.isNull() && !named.isLoopback())
        return named.toString();
    // Here the resolved address is either null or a loopback one. A loopback one is kept as the
    // fallback and wins over any loopback address found on the interfaces.
    QHostAddress loopback = named;
    for (const QHostAddress &candidate : interfaceAddresses) {
        if (!isIPv4(candidate))
            continue;
        if (!candidate.isLoopback())
            return candidate.toString();
        if (loopback.isNull())
            loopback = candidate;
    }
    return loopback.isNull() ? QString() : loopback.toString();
}

QList<QHostAddress> upInterfaceAddresses()
{
    QList<QHostAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries())
            addresses.append(entry.ip());
    }
    return addresses;
}

} // namespace LocalAddress
