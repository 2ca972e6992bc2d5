/*
 * Runs a private message bus and a mock service as two child processes, and talks to the mock over
 * one Qt connection kept under a fixed name. startBus() has to succeed first, because it reads the
 * address that connection() uses, and startMock() then waits until the service can be called.
 * mockCall() and calls() look the connection up by its name each time, so no connection object is
 * stored. The destructor undoes this in reverse: connection, mock, daemon.
 */
#include "DBusMockBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {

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
    // The pointer is still null when startBus() or startMock() was not reached, and the destructor
    // calls this for both processes regardless.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->kill(); // SIGKILL to this child's PID only
    // Waiting lets Qt collect the ended child before its QProcess is destroyed; it gives up after
    // 5 s.
    process->waitForFinished(5000);
}

} // namespace

DBusMockBus::DBusMockBus(const QString &connectionName) : m_connectionName(connectionName)
{}

DBusMockBus::~DBusMockBus()
{
    // Qt keeps named connections in a global table, so this one would outlive the object and its
    // name would go on leading to the dead bus.
    QDBusConnection::disconnectFromBus(m_connectionName);
    stop(m_mock);
    stop(m_daemon);
}

QString DBusMockBus::socketPath() const
{
    return m_dir.filePath(QStringLiteral("bus_socket"));
}

QString DBusMockBus::startBus()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(busConfig(socketPath()).toUtf8()) < 0)
        return QStringLiteral("cannot write ") + config;
    // Closing flushes the text to disk; the daemon reads the file as soon as it starts.
    file.close();

    m_daemon = std::make_unique<QProcess>();
    // --nofork keeps the daemon as the direct child, so the PID that stop() kills is the bus
    // itself. --print-address=1 sends the address to standard output, where the loop below reads
    // it.
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
    if (!m_daemon->waitForStarted(5000))
        return QStringLiteral("dbus-daemon did not start");
    const QDeadlineTimer deadline(10000);
    // Waits for a whole line, not just some bytes, so the address is not cut. If nothing comes
    // within 10 s, readLine() gives an empty text and the error is returned.
    while (!m_daemon->canReadLine() && !deadline.hasExpired())
        m_daemon->waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
    return m_address.isEmpty() ? QStringLiteral("dbus-daemon printed no address") : QString();
}

QString DBusMockBus::startMock(const QStringList &arguments, QProcessEnvironment environment,
                               const QString &service)
{
    m_mock = std::make_unique<QProcess>();
    // The environment is taken as it is: m_address is not added here, so the caller puts in
    // whatever the mock needs to find this bus.
    m_mock->setProcessEnvironment(environment);
    m_mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_mock->start(QStringLiteral(KVX_SYSTEM_PYTHON),
                  QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    if (!m_mock->waitForStarted(5000))
        return QStringLiteral("python3-dbusmock did not start");
    const QDBusConnection bus = connection();
    if (!bus.isConnected())
        return QStringLiteral("cannot connect to ") + m_address;
    const QDeadlineTimer deadline(10000);
    // A started process has not yet claimed its name, so the bus is asked every 50 ms, for up to
    // 10 s.
    while (!bus.interface()->isServiceRegistered(service)) {
        if (deadline.hasExpired() || m_mock->state() == QProcess::NotRunning)
            return QStringLiteral("%1 did not appear on the bus").arg(service);
        QThread::msleep(50);
    }
    return {};
}

QDBusConnection DBusMockBus::connection() const
{
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

QDBusMessage DBusMockBus::mockCall(const QString &service, const QString &path,
                                   const QString &method, const QVariantList &arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    return connection().call(call, QDBus::Block, 5000);
}

QList<DBusMockBus::Call> DBusMockBus::calls(const QString &service, const QString &path) const
{
    const QDBusMessage reply = mockCall(service, path, QStringLiteral("GetCalls"));
    QList<Call> calls;
    // A failed call also gives an empty list, so an empty result alone does not prove that nothing
    // was called.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return calls;
    // a(tsav): time stamp, method name, arguments
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    // The argument is const so that begin and end pick the reading overloads; on a non-const one
    // they would write.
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
            // Unwraps the D-Bus variant, so tests compare plain values.
            call.arguments << argument.variant();
        }
        list.endArray();
        // Each end matches its begin and moves the reader past the element; without it atEnd()
        // would answer for the wrong level.
        list.endStructure();
        calls << call;
    }
    list.endArray();
    return calls;
}
