#include "dialup/NetworkManagerBus.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMetaType>

const QString NetworkManagerBus::Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString NetworkManagerBus::ActiveInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString NetworkManagerBus::DeviceInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Device");

namespace {
const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString SettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString SettingsInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString ProfileInterface =
    QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString Loopback = QStringLiteral("loopback");
const QString NoObject = QStringLiteral("/");

QStringList pathList(const QVariant &value)
{
    QStringList paths;
    for (const QDBusObjectPath &path : qdbus_cast<QList<QDBusObjectPath>>(value))
        paths << path.path();
    return paths;
}
} // namespace

NetworkManagerBus::NetworkManagerBus(const QDBusConnection &bus) : m_bus(bus)
{
    qDBusRegisterMetaType<ConnectionSettings>();
}

NetworkManagerBus::Failure NetworkManagerBus::failure(const QDBusError &error)
{
    return {int(error.type()), error.message().isEmpty() ? error.name() : error.message()};
}

QDBusMessage NetworkManagerBus::call(const QString &path, const QString &interface,
                                     const QString &method, const QVariantList &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, CallTimeout);
}

std::optional<QVariantMap> NetworkManagerBus::properties(const QString &path,
                                                         const QString &interface) const
{
    const QDBusMessage reply =
        call(path, PropertiesInterface, QStringLiteral("GetAll"), {interface});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

std::optional<QStringList> NetworkManagerBus::profilePaths(Failure *failure) const
{
    const QDBusMessage reply =
        call(SettingsPath, SettingsInterface, QStringLiteral("ListConnections"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (failure)
            *failure = NetworkManagerBus::failure(QDBusError(reply));
        return std::nullopt;
    }
    return pathList(reply.arguments().constFirst());
}

std::optional<std::pair<QString, QString>> NetworkManagerBus::profileName(const QString &path,
                                                                          Failure *failure) const
{
    const QDBusMessage reply = call(path, ProfileInterface, QStringLiteral("GetSettings"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (failure)
            *failure = NetworkManagerBus::failure(QDBusError(reply));
        return std::nullopt;
    }
    const auto settings = qdbus_cast<ConnectionSettings>(reply.arguments().constFirst());
    const QVariantMap connection = settings.value(QStringLiteral("connection"));
    return std::pair{connection.value(QStringLiteral("id")).toString(),
                     connection.value(QStringLiteral("type")).toString()};
}

QList<NetworkManagerBus::Profile> NetworkManagerBus::profiles() const
{
    QList<Profile> found;
    const auto paths = profilePaths();
    if (!paths)
        return found;
    for (const QString &path : *paths) {
        if (found.size() == ListLimit)
            break;
        const auto name = profileName(path);
        if (name && !name->first.isEmpty() && name->second != Loopback)
            found.append({path, name->first});
    }
    return found;
}

std::variant<QString, NetworkManagerBus::Failure>
NetworkManagerBus::profilePath(const QString &id) const
{
    Failure failure;
    const auto paths = profilePaths(&failure);
    if (!paths)
        return failure;
    failure = {EntryNotFound, {}};
    for (const QString &path : *paths) {
        Failure unreadable;
        const auto name = profileName(path, &unreadable);
        if (!name)
            failure = unreadable;
        else if (name->first == id && name->second != Loopback)
            return path;
    }
    return failure;
}

QDBusPendingCall NetworkManagerBus::activate(const QString &profilePath) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, ManagerPath, Service,
                                                          QStringLiteral("ActivateConnection"));
    message.setArguments({QVariant::fromValue(QDBusObjectPath(profilePath)),
                          QVariant::fromValue(QDBusObjectPath(NoObject)),
                          QVariant::fromValue(QDBusObjectPath(NoObject))});
    return m_bus.asyncCall(message);
}

std::optional<NetworkManagerBus::Active>
NetworkManagerBus::activeConnection(const QString &path) const
{
    const auto props = properties(path, ActiveInterface);
    if (!props)
        return std::nullopt;
    if (props->value(QStringLiteral("Type")).toString() == Loopback)
        return std::nullopt;
    Active active;
    active.path = path;
    active.id = props->value(QStringLiteral("Id")).toString();
    active.state = props->value(QStringLiteral("State")).toUInt();
    const QStringList devices = pathList(props->value(QStringLiteral("Devices")));
    if (!devices.isEmpty()) {
        active.devicePath = devices.constFirst();
        if (const auto device = properties(active.devicePath, DeviceInterface)) {
            active.deviceState = device->value(QStringLiteral("State")).toUInt();
            active.deviceType = device->value(QStringLiteral("DeviceType")).toUInt();
            active.deviceName = device->value(QStringLiteral("Interface")).toString();
        }
    }
    return active;
}

std::optional<QList<NetworkManagerBus::Active>> NetworkManagerBus::activeConnections() const
{
    const QDBusMessage reply = call(ManagerPath, PropertiesInterface, QStringLiteral("Get"),
                                    {Service, QStringLiteral("ActiveConnections")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    QList<Active> found;
    for (const QString &path : pathList(value)) {
        if (found.size() == ListLimit)
            break;
        // A connection that vanished between the two calls is simply not listed.
        if (const auto active = activeConnection(path))
            found.append(*active);
    }
    return found;
}

bool NetworkManagerBus::deactivate(const QString &path) const
{
    const QDBusMessage reply = call(ManagerPath, Service, QStringLiteral("DeactivateConnection"),
                                    {QVariant::fromValue(QDBusObjectPath(path))});
    return reply.type() == QDBusMessage::ReplyMessage;
}
