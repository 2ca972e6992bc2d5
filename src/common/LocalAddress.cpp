/*
 * Lists the machine's network interfaces and picks the one IPv4 address to present to others. The
 * system's flat list is first gathered into one entry per interface; the choice then works only on
 * that list and the host name's lookup results, without asking the system again.
 */
#include "common/LocalAddress.h"

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {
// Accepts only AF_INET and AF_INET6 addresses, because every other family would be read as IPv6.
// The buffer size fits the longer of the two forms.
QString textOf(const sockaddr *address)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void *raw =
        address->sa_family == AF_INET
            ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(address)->sin_addr)
            : static_cast<const void *>(
                  &reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr);
    if (!::inet_ntop(address->sa_family, raw, text, sizeof text))
        return {};
    return QString::fromLatin1(text);
}
} // namespace

namespace LocalAddress {

// getifaddrs gives one entry per address, so an interface with several addresses comes up
// repeatedly and its entries are merged by name.
QList<Interface> upInterfaces()
{
    ifaddrs *first = nullptr;
    if (::getifaddrs(&first) != 0)
        return {};
    QList<Interface> interfaces;
    for (const ifaddrs *entry = first; entry; entry = entry->ifa_next) {
        if (!(entry->ifa_flags & IFF_UP) || !entry->ifa_name)
            continue;
        const QString name = QString::fromLocal8Bit(entry->ifa_name);
        auto it = std::find_if(interfaces.begin(), interfaces.end(),
                               [&](const Interface &known) { return known.name == name; });
        if (it == interfaces.end()) {
            interfaces.append({name, (entry->ifa_flags & IFF_LOOPBACK) != 0, {}, {}});
            // Appending may move the list's storage, so the iterator is taken afresh.
            it = interfaces.end() - 1;
        }
        const sockaddr *address = entry->ifa_addr;
        // An interface that is up but has no IP address stays in the result with empty lists.
        if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6))
            continue;
        const QString text = textOf(address);
        if (!text.isEmpty())
            (address->sa_family == AF_INET ? it->ipv4 : it->ipv6).append(text);
    }
    ::freeifaddrs(first);
    return interfaces;
}

bool isLoopback(const QString &ipv4)
{
    in_addr address{};
    // The first octet is the top byte only in host order: 0x7F000001 >> 24 is 127. Text that is
    // not dotted IPv4 gives false.
    return ::inet_pton(AF_INET, ipv4.toLatin1().constData(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

QStringList lanAddresses(const QList<Interface> &interfaces)
{
    QStringList addresses;
    for (const Interface &interface : interfaces) {
        if (interface.loopback)
            continue;
        for (const QString &address : interface.ipv4) {
            if (!isLoopback(address) && !addresses.contains(address))
                addresses.append(address);
        }
    }
    return addresses;
}

QString choose(const QStringList &resolved, const QList<Interface> &interfaces)
{
    QString named;
    for (const QString &candidate : resolved) {
        in_addr address{};
        // Each match overwrites the one before, so the last wins; IPv6 entries fail to parse and
        // are passed over.
        if (::inet_pton(AF_INET, candidate.toLatin1().constData(), &address) == 1)
            named = candidate;
    }
    if (!named.isEmpty() && !isLoopback(named))
        return named;
    const QStringList lan = lanAddresses(interfaces);
    if (!lan.isEmpty())
        return lan.constFirst();
    // Only a loopback address can be left in named here.
    if (!named.isEmpty())
        return named;
    for (const Interface &interface : interfaces) {
        if (!interface.ipv4.isEmpty())
            return interface.ipv4.constFirst();
    }
    return {};
}

} // namespace LocalAddress
