#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <variant>

class QDBusError;
class QDBusMessage;

// NetworkManager's D-Bus API as the dial-up component needs it. Every call is asynchronous:
// its answer reaches a callback on the thread of `context`, and never once `context` is gone.
// Answers are read only when they have the type the interface gives, and lists only up to a
// bound. Loopback profiles and connections are left out, they never carry a connection to the
// outside.
class NetworkManagerBus
{
public:
    static constexpr int ListLimit = 100;
    /// Profiles or connections a listing examines at most to find ListLimit of them.
    static constexpr int PathLimit = 10'000;
    /// Properties or settings groups read at most from one answer.
    static constexpr int PropertyLimit = 512;
    /// Calls answered by NetworkManager at a time during one listing.
    static constexpr int Window = 16;
    static constexpr int CallTimeout = 10'000;
    /// Code reported when no profile has the name asked for.
    static constexpr int EntryNotFound = 623;

    inline static const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
    inline static const QString ActiveInterface =
        QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
    inline static const QString DeviceInterface =
        QStringLiteral("org.freedesktop.NetworkManager.Device");

    struct Failure
    {
        int code = 0;
        QString text;
    };

    template <typename Value> using Result = std::variant<Value, Failure>;
    template <typename Value> using Done = std::function<void(const Result<Value> &)>;

    struct Profile
    {
        QString path;
        QString id;
        bool metered = false; // the profile says so (connection.metered yes)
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
        bool metered = false; // its device is metered (Metered yes or guess-yes)
    };

    explicit NetworkManagerBus(const QDBusConnection &bus);

    QDBusConnection connection() const { return m_bus; }

    /// The profiles in NetworkManager's order, at most ListLimit.
    void profiles(QObject *context, Done<QList<Profile>> done) const;
    /// The object path of the first profile whose connection.id is `id`.
    void profilePath(const QString &id, QObject *context, Done<QString> done) const;
    /// Starts activating the profile at `profilePath`; NetworkManager picks the device.
    QDBusPendingCall activate(const QString &profilePath) const;
    /// The active connections, at most ListLimit.
    void activeConnections(QObject *context, Done<QList<Active>> done) const;
    /// One active connection's state; nullopt for a loopback connection.
    void activeConnection(const QString &path, QObject *context,
                          Done<std::optional<Active>> done) const;
    /// Asks NetworkManager to deactivate an active connection; the answer is not awaited.
    void deactivate(const QString &path) const;

    static Failure failure(const QDBusError &error);
    /// True when the failure says that nothing answers for NetworkManager on the bus.
    static bool isAbsent(const Failure &failure);

private:
    struct Name
    {
        QString id;
        QString type;
        bool metered = false;
    };

    void call(const QString &path, const QString &interface, const QString &method,
              const QVariantList &arguments, QObject *context,
              std::function<void(const QDBusMessage &)> done) const;
    void properties(const QString &path, const QString &interface, QObject *context,
                    Done<QVariantMap> done) const;
    void profilePaths(QObject *context, Done<QStringList> done) const;
    void profileName(const QString &path, QObject *context, Done<Name> done) const;
    void readDevice(Active active, QObject *context, Done<std::optional<Active>> done) const;

    QDBusConnection m_bus;
};
