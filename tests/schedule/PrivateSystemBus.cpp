#include "PrivateSystemBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

const QString ConnectionName = QStringLiteral("kvx-private-system-bus");
const QString Logind = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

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
    process->kill(); // SIGKILL to this child's PID only
    process->waitForFinished(5000);
}

} // namespace

PrivateSystemBus::~PrivateSystemBus()
{
    QDBusConnection::disconnectFromBus(ConnectionName);
    stop(m_mock);
    stop(m_daemon);
}

QString PrivateSystemBus::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(busConfig(m_dir.filePath(QStringLiteral("system_bus_socket"))).toUtf8()) < 0)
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

    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    requirePrivate();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    m_mock = std::make_unique<QProcess>();
    m_mock->setProcessEnvironment(environment);
    m_mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_mock->start(QStringLiteral(KVX_SYSTEM_PYTHON),
                  {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                   QStringLiteral("--template"), QStringLiteral("logind")});
    if (!m_mock->waitForStarted(5000))
        return QStringLiteral("python3-dbusmock did not start");
    const QDBusConnection bus = connection();
    if (!bus.isConnected())
        return QStringLiteral("cannot connect to ") + m_address;
    while (!bus.interface()->isServiceRegistered(Logind)) {
        if (deadline.hasExpired() || m_mock->state() == QProcess::NotRunning)
            return QStringLiteral("the logind mock did not appear on the bus");
        QThread::msleep(50);
    }
    return {};
}

void PrivateSystemBus::requirePrivate() const
{
    const QString variable = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    const QString socket = m_dir.filePath(QStringLiteral("system_bus_socket"));
    if (m_address.isEmpty() || variable != m_address || !variable.contains(socket)) {
        std::fprintf(stderr,
                     "DBUS_SYSTEM_BUS_ADDRESS (%s) is not this test's private bus: "
                     "stopping before any request could reach the real system\n",
                     qPrintable(variable));
        std::abort();
    }
}

QDBusConnection PrivateSystemBus::connection() const
{
    requirePrivate();
    return QDBusConnection::connectToBus(m_address, ConnectionName);
}

QDBusMessage PrivateSystemBus::mockCall(const QString &method, const QVariantList &arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Logind, ManagerPath, MockInterface, method);
    call.setArguments(arguments);
    return connection().call(call, QDBus::Block, 5000);
}

QList<PrivateSystemBus::Call> PrivateSystemBus::calls() const
{
    const QDBusMessage reply = mockCall(QStringLiteral("GetCalls"));
    QList<Call> calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    // a(tsav): time stamp, method name, arguments
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Call call;
        quint64 stamp = 0;
        list.beginStructure();
        list >> stamp >> call.method;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant argument;
            list >> argument;
            call.arguments << argument.variant();
        }
        list.endArray();
        list.endStructure();
        calls << call;
    }
    list.endArray();
    return calls;
}

QStringList PrivateSystemBus::methods(bool queries) const
{
    QStringList names;
    for (const Call &call : calls()) {
        if (queries || call.method != QLatin1String("ListInhibitors"))
            names << call.method;
    }
    return names;
}

void PrivateSystemBus::clearCalls() const
{
    mockCall(QStringLiteral("ClearCalls"));
}

QString PrivateSystemBus::addMethod(const QString &name, const QString &in, const QString &out,
                                    const QString &code) const
{
    const QDBusMessage reply =
        mockCall(QStringLiteral("AddMethod"), {ManagerInterface, name, in, out, code});
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
}
