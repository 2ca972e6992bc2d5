/*
 * Watches one active connection in two ways and reports its end once. The connection's own
 * StateChanged signal carries a reason; the manager's list of active connections shows when the
 * path is gone, without one. Both ways meet in drop(), where m_dropped lets the first through and
 * silences the other.
 */
#include "dialup/LineWatch.h"

#include "dialup/DialStates.h"
#include "dialup/NetworkManagerStates.h"
#include "platform/dbus/BusReply.h"

#include <QDBusMessage>

namespace {
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString ActiveConnections = QStringLiteral("ActiveConnections");
} // namespace

LineWatch::LineWatch(const NetworkManagerBus &bus, const QString &activePath, QObject *parent)
    : QObject(parent), m_path(activePath)
{
    QDBusConnection connection = bus.connection();
    const QString &service = NetworkManagerBus::Service;
    connection.connect(service, m_path, NetworkManagerBus::ActiveInterface,
                       QStringLiteral("StateChanged"), this, SLOT(activeStateSignal(QDBusMessage)));
    // A connection can also vanish without a last state of its own (a modem pulled out).
    connection.connect(service, ManagerPath, PropertiesInterface,
                       QStringLiteral("PropertiesChanged"), this,
                       SLOT(managerPropertiesSignal(QDBusMessage)));
    // The manager's interface has the same name as the service, hence `service` twice. This
    // listens for the PropertiesChanged of that interface itself, beside the standard one above; a
    // change announced on both is harmless because drop() acts once.
    connection.connect(service, ManagerPath, service, QStringLiteral("PropertiesChanged"), this,
                       SLOT(managerPropertiesSignal(QDBusMessage)));
}

void LineWatch::activeStateSignal(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("uu"))
        return;
    const QVariantList args = message.arguments();
    // The first argument is the new state and the second the reason; states below Deactivating are
    // no drop.
    if (args.at(0).toUInt() >= NetworkManagerStates::Deactivating)
        drop(args.at(1).toUInt());
}

void LineWatch::managerPropertiesSignal(const QDBusMessage &message)
{
    const auto changed = BusReply::changedProperties(message, NetworkManagerBus::Service,
                                                     NetworkManagerBus::PropertyLimit);
    if (!changed || !changed->contains(ActiveConnections))
        return;
    const auto paths =
        BusReply::objectPaths(changed->value(ActiveConnections), NetworkManagerBus::PathLimit);
    // A list cut at the bound says nothing about the paths left out.
    if (paths && paths->size() < NetworkManagerBus::PathLimit && !paths->contains(m_path))
        drop(0);
}

void LineWatch::drop(uint reason)
{
    if (m_dropped)
        return;
    m_dropped = true;
    // A reason that is no failure, such as an ordinary disconnection, is reported as code 0 with
    // the plain state text, so a listener can tell a fault from a normal end by the code.
    if (NetworkManagerStates::isFailureReason(reason))
        emit dropped(int(reason), NetworkManagerStates::activeReasonText(reason));
    else
        emit dropped(0, DialStates::text(DialStates::Disconnected));
}
