#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// This machine's own network addresses, as the others on the network can reach it.
namespace LocalAddress {
struct Interface
{
    QString name;
    bool loopback = false;
    QStringList ipv4; // dotted decimal, in the system's order
    QStringList ipv6;
};

/// The network interfaces that are up, with their addresses, in the system's order; none when
/// the system cannot list them.
QList<Interface> upInterfaces();
/// Every IPv4 address of `interfaces` that is not a loopback one, in order, each once.
QStringList lanAddresses(const QList<Interface> &interfaces);
/// The last IPv4 address of `resolved` (the host name's lookup) unless it is a loopback one;
/// otherwise the first of `lanAddresses(interfaces)`; a loopback address only when there is
/// nothing else; empty when there is no IPv4 address at all.
QString choose(const QStringList &resolved, const QList<Interface> &interfaces);
/// True for an IPv4 address in 127.0.0.0/8.
bool isLoopback(const QString &ipv4);
} // namespace LocalAddress
