#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// A bus of the test's own (a dbus-daemon on a socket in a temporary folder) with one
// python3-dbusmock template on it. Both processes are ended by their PIDs.
class DBusMockBus
{
public:
    struct Call
    {
        QString method;
        QVariantList arguments;
    };

    explicit DBusMockBus(const QString &connectionName);
    ~DBusMockBus();
    DBusMockBus(const DBusMockBus &) = delete;
    DBusMockBus &operator=(const DBusMockBus &) = delete;

    /// Starts the bus; an empty answer means it is ready, else why not.
    QString startBus();
    /// Starts dbusmock with `arguments` (after "-m dbusmock") in `environment` and waits until
    /// `service` is on the bus; an empty answer means it is, else why not.
    QString startMock(const QStringList &arguments, QProcessEnvironment environment,
                      const QString &service);

    QString address() const { return m_address; }
    /// The bus's socket, which its address names.
    QString socketPath() const;
    QDBusConnection connection() const;

    /// A call to the mock's own interface on `path` of `service`.
    QDBusMessage mockCall(const QString &service, const QString &path, const QString &method,
                          const QVariantList &arguments = {}) const;
    /// The mock's record of the calls made on `path`, oldest first.
    QList<Call> calls(const QString &service, const QString &path) const;

private:
    QString m_connectionName;
    QTemporaryDir m_dir;
    QString m_address;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_mock;
};
