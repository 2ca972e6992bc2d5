#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The address of this machine that the others can connect to.
namespace LocalAddress {
/// The last IPv4 address the host name resolves to, unless it is a loopback address; otherwise
/// the first IPv4 address of `interfaceAddresses` that is not a loopback one; a loopback address
/// only when there is nothing else; empty when there is no IPv4 address at all.
QString choose(const QList<QHostAddress> &resolved, const QList<QHostAddress> &interfaceAddresses);
/// The addresses of the network interfaces that are up, in the system's order.
QList<QHostAddress> upInterfaceAddresses();
} // namespace LocalAddress
