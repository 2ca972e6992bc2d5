#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QMetaType>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

/// A profile's settings as NetworkManager takes them (a{sa{sv}}).
using ConnectionSettings = QMap<QString, QVariantMap>;
Q_DECLARE_METATYPE(ConnectionSettings)

// A bus of the test's own (a dbus-daemon started here from a private configuration) with
// python-dbusmock's NetworkManager on it; both are stopped by their PIDs. The code under test
// only ever gets connection(); DBUS_SYSTEM_BUS_ADDRESS is pointed at this bus for the mock, and
// every call first checks that it still does, so nothing reaches the machine's own services.
class PrivateNetworkBus
{
public:
    static const QString DevicePath; // the one modem every test starts with

    PrivateNetworkBus();
    ~PrivateNetworkBus();

    /// Starts the bus; aborts the test program when anything is amiss.
    void start();
    void startNetworkManager();
    void stopNetworkManager();
    /// Back to the template's state plus DevicePath, disconnected.
    void reset();

    QDBusConnection connection() const;

    /// Adds a saved profile (`metered`: connection.metered yes); returns its path.
    QString addProfile(const QString &id, const QString &type = QStringLiteral("pppoe"),
                       bool metered = false);
    /// Gives DevicePath a Metered property (NMMetered: 1 yes, 2 no, 3 guess-yes, 4 guess-no).
    void setDeviceMetered(uint metered);
    QString addDevice(const QString &name, uint state);
    /// Adds an active connection of `profile` on DevicePath in `state`; returns its path.
    QString addActive(const QString &profile, uint state = 2);
    void removeActive(const QString &active);
    /// The paths NetworkManager lists as active.
    QStringList activePaths() const;

    /// From now on an activation starts on DevicePath in "activating", the device disconnected.
    void makeActivationSlow();
    /// From now on NetworkManager refuses every activation with `message`.
    void refuseActivation(const QString &message);
    /// Reading the profile at `path` fails from now on.
    void breakProfile(const QString &path);

    /// Replaces (or adds) `method` of the object at `path`: python code as dbusmock takes it.
    void answer(const QString &path, const QString &interface, const QString &method,
                const QString &in, const QString &out, const QString &code);
    /// Sets a property to `value` (sent as a variant of the value's own D-Bus type).
    void setProperty(const QString &path, const QString &interface, const QString &name,
                     const QVariant &value);
    /// Stops NetworkManager's double from answering (SIGSTOP to its PID) until resume().
    void pause();
    void resume();
    /// How many lines of the double's call log contain `text`.
    int logged(const QString &text) const;

    void emitDeviceState(uint state, uint previous, uint reason);
    void emitActiveState(const QString &active, uint state, uint reason);
    /// Sets the active connection's State and sends the property change.
    void setActiveState(const QString &active, uint state);

private:
    void requirePrivateBus() const;
    QDBusMessage callMock(const QString &path, const QString &method, const QVariantList &args);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_mock;
    QString m_address;
    QString m_connectionName;
};
