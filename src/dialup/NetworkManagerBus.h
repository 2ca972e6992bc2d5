#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

class QDBusError;

/// A profile's settings as NetworkManager sends them (a{sa{sv}}).
using ConnectionSettings = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(ConnectionSettings)

// NetworkManager's D-Bus API as the dial-up component needs it. Every call but activate()
// blocks for at most CallTimeout; loopback profiles and connections are left out, they never
// carry a connection to the outside.
class NetworkManagerBus
{
public:
    static constexpr int ListLimit = 100;
    static constexpr int CallTimeout = 2000;
    /// Code reported when no profile has the name asked for.
    static constexpr int EntryNotFound = 623;

    static const QString Service;
    static const QString ActiveInterface;
    static const QString DeviceInterface;

    struct Failure
    {
        int code = 0;
        QString text;
    };

    struct Profile
    {
        QString path;
        QString id;
    };

    struct Active
    {
        QString path;
        QString id;
        uint state = 0;
        QString devicePath; // empty when no device takes part
        uint deviceState = 0;
        uint deviceType = 0;
        QString deviceName;
    };

    explicit NetworkManagerBus(const QDBusConnection &bus);

    QDBusConnection connection() const { return m_bus; }

    /// The profiles in NetworkManager's order, at most ListLimit; empty when none can be read.
    QList<Profile> profiles() const;
    /// The object path of the first profile whose connection.id is `id`.
    std::variant<QString, Failure> profilePath(const QString &id) const;
    /// Starts activating the profile at `profilePath`; NetworkManager picks the device.
    QDBusPendingCall activate(const QString &profilePath) const;
    /// The active connections, at most ListLimit; nullopt when the listing failed.
    std::optional<QList<Active>> activeConnections() const;
    /// One active connection's state; nullopt when it cannot be read (it is gone).
    std::optional<Active> activeConnection(const QString &path) const;
    /// Deactivates an active connection; false when NetworkManager refused or is absent.
    bool deactivate(const QString &path) const;

    static Failure failure(const QDBusError &error);

private:
    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments = {}) const;
    std::optional<QVariantMap> properties(const QString &path, const QString &interface) const;
    /// connection.id and connection.type of a profile; nullopt (with `failure` set) on error.
    std::optional<std::pair<QString, QString>> profileName(const QString &path,
                                                           Failure *failure = nullptr) const;
    std::optional<QStringList> profilePaths(Failure *failure = nullptr) const;

    QDBusConnection m_bus;
};
