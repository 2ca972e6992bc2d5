#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The address the system panel shows for this computer.
namespace LocalAddress {
/// The last IPv4 address of the host name's lookup, in dotted decimal; empty when none.
QString lastIPv4(const QList<QHostAddress> &addresses);
} // namespace LocalAddress
