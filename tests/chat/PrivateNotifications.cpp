/*
 * Runs a mock notification daemon on a private bus and reads back what was sent to it. start()
 * comes first: the other methods all go through the bus it brings up, to hand out its connection,
 * to filter the calls it recorded and to have the daemon emit a signal.
 */
#include "PrivateNotifications.h"

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

QString PrivateNotifications::start(const QString &capabilities)
{
    if (const QString failure = m_bus.startBus(); !failure.isEmpty())
        return failure;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The bus has to be up by now, because its address goes into the daemon's environment.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    QStringList arguments{QStringLiteral("--template"), QStringLiteral("notification_daemon")};
    if (!capabilities.isEmpty())
        arguments << QStringLiteral("-p")
                  << QStringLiteral(R"({"capabilities": "%1"})").arg(capabilities);
    return m_bus.startMock(arguments, environment, Service);
}

QDBusConnection PrivateNotifications::connection() const
{
    return m_bus.connection();
}

QList<QVariantList> PrivateNotifications::notifications() const
{
    QList<QVariantList> found;
    for (const DBusMockBus::Call &call : m_bus.calls(Service, Path)) {
        if (call.method == QLatin1String("Notify"))
            found << call.arguments;
    }
    return found;
}

// The "us" signature stands for an unsigned id and a string, here the key of the default action.
void PrivateNotifications::click(uint id) const
{
    m_bus.mockCall(Service, Path, QStringLiteral("EmitSignal"),
                   {Service, QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                    QVariant::fromValue(QVariantList{id, QStringLiteral("default")})});
}
