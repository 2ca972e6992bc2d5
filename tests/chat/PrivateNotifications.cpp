#include "PrivateNotifications.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {

const QString ConnectionName = QStringLiteral("kvx-private-notifications");
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

QString busConfig(const QString &socket)
{
    return QStringLiteral(
               R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
        .arg(socket);
}

void stop(std::unique_ptr<QProcess> &process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->kill(); // this child's PID only
    process->waitForFinished(5000);
}

} // namespace

PrivateNotifications::~PrivateNotifications()
{
    QDBusConnection::disconnectFromBus(ConnectionName);
    stop(m_mock);
    stop(m_daemon);
}

QString PrivateNotifications::start(const QString &capabilities)
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(busConfig(m_dir.filePath(QStringLiteral("session_bus_socket"))).toUtf8()) < 0)
        return QStringLiteral("cannot write ") + config;
    file.close();

    m_daemon = std::make_unique<QProcess>();
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
    if (!m_daemon->waitForStarted(5000))
        return QStringLiteral("dbus-daemon did not start");
    QDeadlineTimer deadline(10000);
    while (!m_daemon->canReadLine() && !deadline.hasExpired())
        m_daemon->waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
    if (m_address.isEmpty())
        return QStringLiteral("dbus-daemon printed no address");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                          QStringLiteral("--template"), QStringLiteral("notification_daemon")};
    if (!capabilities.isEmpty())
        arguments << QStringLiteral("-p")
                  << QStringLiteral(R"({"capabilities": "%1"})").arg(capabilities);
    m_mock = std::make_unique<QProcess>();
    m_mock->setProcessEnvironment(environment);
    m_mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_mock->start(QStringLiteral(KVX_SYSTEM_PYTHON), arguments);
    if (!m_mock->waitForStarted(5000))
        return QStringLiteral("python3-dbusmock did not start");
    const QDBusConnection bus = connection();
    if (!bus.isConnected())
        return QStringLiteral("cannot connect to ") + m_address;
    while (!bus.interface()->isServiceRegistered(Service)) {
        if (deadline.hasExpired() || m_mock->state() == QProcess::NotRunning)
            return QStringLiteral("the notification daemon did not appear on the bus");
        QThread::msleep(50);
    }
    return {};
}

QDBusConnection PrivateNotifications::connection() const
{
    return QDBusConnection::connectToBus(m_address, ConnectionName);
}

QDBusMessage PrivateNotifications::mockCall(const QString &method,
                                            const QVariantList &arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        Service, Path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    return connection().call(call, QDBus::Block, 5000);
}

QList<QVariantList> PrivateNotifications::notifications() const
{
    const QDBusMessage reply = mockCall(QStringLiteral("GetCalls"));
    QList<QVariantList> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // a(tsav): time stamp, method name, arguments
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 stamp = 0;
        QString method;
        QVariantList arguments;
        list.beginStructure();
        list >> stamp >> method;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant argument;
            list >> argument;
            arguments << argument.variant();
        }
        list.endArray();
        list.endStructure();
        if (method == QLatin1String("Notify"))
            found << arguments;
    }
    list.endArray();
    return found;
}

void PrivateNotifications::click(uint id) const
{
    mockCall(QStringLiteral("EmitSignal"),
             {Service, QStringLiteral("ActionInvoked"), QStringLiteral("us"),
              QVariant::fromValue(QVariantList{id, QStringLiteral("default")})});
}
