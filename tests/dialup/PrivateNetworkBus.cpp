/*
 * Runs a throwaway D-Bus daemon in a temporary folder and a python-dbusmock process that answers
 * there as NetworkManager, so that tests can script devices, profiles and activations. start()
 * comes first, then startNetworkManager(); the remaining calls need both processes up. Requests go
 * through connection(), which checks again that the bus is the private one before handing it out.
 * Failed checks and failed mock calls abort the whole test run instead of returning an error.
 */
#include "PrivateNetworkBus.h"

#include "dialup/NetworkManagerBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
const QString Main = QStringLiteral("/org/freedesktop");
const QString Manager = QStringLiteral("/org/freedesktop/NetworkManager");
const QString Settings = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString MockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

[[noreturn]] void abortTests(const QString &why)
{
    std::fprintf(stderr, "PrivateNetworkBus: %s\n", qPrintable(why));
    std::abort();
}

// Qt picks the wire type from the value it is given: a bare uint goes out as 'u'. Wrapping it in
// QDBusVariant sends 'v', which the mock's property calls take.
QVariant variant(const QVariant &value)
{
    return QVariant::fromValue(QDBusVariant(value));
}
} // namespace

const QString PrivateNetworkBus::DevicePath =
    QStringLiteral("/org/freedesktop/NetworkManager/Devices/ppp0");

// Named connections are shared by the whole process, so the UUID keeps two instances from getting
// each other's bus. The type must be registered before addProfile() can marshal its nested map.
PrivateNetworkBus::PrivateNetworkBus()
    : m_connectionName(QStringLiteral("kvx-private-") + QUuid::createUuid().toString())
{
    qDBusRegisterMetaType<ConnectionSettings>();
}

PrivateNetworkBus::~PrivateNetworkBus()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
    // A process halted by pause() does not act on SIGTERM until it is continued, so this has to
    // precede terminate().
    resume();
    // The mock goes first, while its bus still exists. Each process gets 3 seconds to exit on its
    // own before kill(); the last wait reaps it.
    for (QProcess *process : {&m_mock, &m_daemon}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(3000);
    }
}

void PrivateNetworkBus::start()
{
    if (!m_dir.isValid())
        abortTests(QStringLiteral("no temporary folder"));
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        abortTests(QStringLiteral("cannot write ") + config);
    // With unix:dir the daemon chooses a socket name inside the folder. The open policy lets any
    // client own any name, which the mock needs to claim NetworkManager's.
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><listen>unix:dir=%1</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                   "<allow own=\"*\"/><allow send_destination=\"*\"/><allow eavesdrop=\"true\"/>"
                   "</policy></busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();

    m_daemon.setProgram(QStringLiteral(KVX_DBUS_DAEMON));
    // --nofork keeps the daemon as the direct child that m_daemon tracks and can stop.
    // --print-address writes the chosen address to stdout, so only stderr is forwarded.
    m_daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--print-address")});
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000))
        abortTests(QStringLiteral("dbus-daemon did not start"));
    // The address may arrive some time after the process has started. If none comes within 10
    // seconds, readLine() gives an empty string and requirePrivateBus() aborts.
    const QDeadlineTimer deadline(10000);
    while (!m_daemon.canReadLine() && !deadline.hasExpired())
        m_daemon.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // Must be set before code under test opens the system bus, since that connection takes its
    // address from this variable.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    requirePrivateBus();
}

void PrivateNetworkBus::requirePrivateBus() const
{
    // For a folder /tmp/a, "unix:path=/tmp/a/dbus-x,guid=..." passes, while a socket under /run
    // aborts. The closing slash also rejects a sibling such as /tmp/ab.
    const QString prefix = QStringLiteral("unix:path=") + m_dir.path() + QLatin1Char('/');
    if (m_daemon.state() != QProcess::Running || !m_address.startsWith(prefix))
        abortTests(QStringLiteral("the private bus is not running (address '%1')").arg(m_address));
    if (qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS") != m_address)
        abortTests(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS does not point at the private bus"));
}

QDBusConnection PrivateNetworkBus::connection() const
{
    requirePrivateBus();
    // Qt returns the existing connection when the name is already known, so repeated calls share
    // one link.
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!bus.isConnected())
        abortTests(QStringLiteral("cannot connect to ") + m_address);
    return bus;
}

void PrivateNetworkBus::startNetworkManager()
{
    requirePrivateBus();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    m_mock.setProcessEnvironment(environment);
    m_mock.setProgram(QStringLiteral(KVX_PYTHON3));
    m_mock.setArguments({QStringLiteral("-m"), QStringLiteral("dbusmock"),
                         QStringLiteral("--system"), QStringLiteral("--template"),
                         QStringLiteral("networkmanager")});
    m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // logged() reads this file. QProcess truncates it on each start, so counts begin again at zero
    // after a restart.
    m_mock.setStandardOutputFile(m_dir.filePath(QStringLiteral("mock.log")));
    m_mock.start();
    if (!m_mock.waitForStarted(5000))
        abortTests(QStringLiteral("python3 -m dbusmock did not start"));
    const QDeadlineTimer deadline(20000);
    QDBusConnectionInterface *names = connection().interface();
    // A started process has not necessarily claimed its bus name yet, so poll for the name, and
    // give up early if Python exits.
    while (!names->isServiceRegistered(NetworkManagerBus::Service)) {
        if (deadline.hasExpired() || m_mock.state() != QProcess::Running)
            abortTests(QStringLiteral("the NetworkManager double did not come up"));
        QThread::msleep(50);
    }
    reset();
}

void PrivateNetworkBus::stopNetworkManager()
{
    m_mock.terminate();
    if (!m_mock.waitForFinished(5000))
        m_mock.kill();
    m_mock.waitForFinished(5000);
    // The bus may drop the name slightly after the process ends. Waiting here keeps a following
    // check from still seeing the service; on expiry the method simply returns.
    const QDeadlineTimer deadline(5000);
    while (connection().interface()->isServiceRegistered(NetworkManagerBus::Service) &&
           !deadline.hasExpired())
        QThread::msleep(50);
}

// Blocks until the mock replies, and aborts on an error or a timeout. Don't call it, or the
// helpers built on it, between pause() and resume().
QDBusMessage PrivateNetworkBus::callMock(const QString &objectPath, const QString &method,
                                         const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(NetworkManagerBus::Service, objectPath,
                                                          MockInterface, method);
    message.setArguments(args);
    const QDBusMessage reply = connection().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage)
        abortTests(method + QStringLiteral(": ") + reply.errorMessage());
    return reply;
}

void PrivateNetworkBus::reset()
{
    callMock(Main, QStringLiteral("Reset"), {});
    // The name must match the last part of DevicePath, because other helpers address the device by
    // that fixed path.
    addDevice(QStringLiteral("ppp0"), 30);
}

QString PrivateNetworkBus::addDevice(const QString &name, uint state)
{
    // The cast makes Qt send a signed 'i' instead of 'u'.
    return callMock(Main, QStringLiteral("AddEthernetDevice"), {name, name, int(state)})
        .arguments()
        .value(0)
        .toString();
}

QString PrivateNetworkBus::addProfile(const QString &id, const QString &type, bool metered)
{
    ConnectionSettings settings;
    settings[QStringLiteral("connection")] = {{QStringLiteral("id"), id},
                                              {QStringLiteral("type"), type}};
    // The key is left out entirely when metered is false, rather than stored as 0.
    if (metered)
        settings[QStringLiteral("connection")][QStringLiteral("metered")] = int(1);
    QDBusMessage message = QDBusMessage::createMethodCall(
        NetworkManagerBus::Service, Settings,
        QStringLiteral("org.freedesktop.NetworkManager.Settings"), QStringLiteral("AddConnection"));
    message.setArguments({QVariant::fromValue(settings)});
    const QDBusMessage reply = connection().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage)
        abortTests(QStringLiteral("AddConnection: ") + reply.errorMessage());
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

QString PrivateNetworkBus::addActive(const QString &profile, uint state)
{
    // Being static, the counter runs on across resets and instances: test1, test2, and so on, so
    // names don't repeat within a run.
    static int serial = 0;
    return callMock(Main, QStringLiteral("AddActiveConnection"),
                    {QStringList{DevicePath}, profile, QStringLiteral("/"),
                     QStringLiteral("test%1").arg(++serial), state})
        .arguments()
        .value(0)
        .toString();
}

void PrivateNetworkBus::removeActive(const QString &active)
{
    callMock(Main, QStringLiteral("RemoveActiveConnection"), {DevicePath, active});
}

void PrivateNetworkBus::setDeviceMetered(uint metered)
{
    callMock(DevicePath, QStringLiteral("AddProperty"),
             {NetworkManagerBus::DeviceInterface, QStringLiteral("Metered"), variant(metered)});
}

// Unlike callMock(), an error reply does not abort: it holds no variant, so the result is an empty
// list, the same as having no active connections.
QStringList PrivateNetworkBus::activePaths() const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        NetworkManagerBus::Service, Manager, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    message.setArguments({NetworkManagerBus::Service, QStringLiteral("ActiveConnections")});
    const QDBusMessage reply = connection().call(message);
    QStringList paths;
    const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
    for (const QDBusObjectPath &item : qdbus_cast<QList<QDBusObjectPath>>(value))
        paths << item.path();
    return paths;
}

// in and out are D-Bus signatures. code is Python run inside the mock on each call; it reads args
// and leaves its result in ret.
void PrivateNetworkBus::answer(const QString &objectPath, const QString &interface,
                               const QString &method, const QString &in, const QString &out,
                               const QString &code)
{
    callMock(objectPath, QStringLiteral("AddMethod"), {interface, method, in, out, code});
}

void PrivateNetworkBus::setProperty(const QString &objectPath, const QString &interface,
                                    const QString &name, const QVariant &value)
{
    callMock(Main, QStringLiteral("SetProperty"), {objectPath, interface, name, variant(value)});
}

// SIGSTOP freezes the mock without closing its connection, so the name stays registered while
// calls go unanswered, like a hung service.
void PrivateNetworkBus::pause()
{
    if (m_mock.state() == QProcess::Running)
        ::kill(pid_t(m_mock.processId()), SIGSTOP);
}

void PrivateNetworkBus::resume()
{
    if (m_mock.state() == QProcess::Running)
        ::kill(pid_t(m_mock.processId()), SIGCONT);
}

// Counts substring matches, so a short text also matches inside longer method names. A log that
// can't be opened counts as 0.
int PrivateNetworkBus::logged(const QString &text) const
{
    QFile log(m_dir.filePath(QStringLiteral("mock.log")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(log.readAll()).count(text));
}

// The reply returns at once, but the new connection stays in state 1 until a test moves it on.
// args[0] is the requested profile. len(objects) makes the name differ as objects are added: with
// 12 objects, slow12. arg() fills both %1 places and leaves %d for Python.
void PrivateNetworkBus::makeActivationSlow()
{
    answer(Manager, NetworkManagerBus::Service, QStringLiteral("ActivateConnection"),
           QStringLiteral("ooo"), QStringLiteral("o"),
           QStringLiteral("p = self.AddActiveConnection(['%1'], args[0], '/', "
                          "'slow%d' % len(objects), 1)\n"
                          "objects['%1'].Set('%2', 'State', dbus.UInt32(30))\n"
                          "ret = dbus.ObjectPath(p)")
               .arg(DevicePath, NetworkManagerBus::DeviceInterface));
}

// The message is pasted into a single-quoted Python literal, so it must not contain quotes,
// backslashes or line breaks.
void PrivateNetworkBus::refuseActivation(const QString &message)
{
    answer(Manager, NetworkManagerBus::Service, QStringLiteral("ActivateConnection"),
           QStringLiteral("ooo"), QStringLiteral("o"),
           QStringLiteral("raise dbus.exceptions.DBusException('%1', "
                          "name='org.freedesktop.NetworkManager.UnknownDevice')")
               .arg(message));
}

// Only this profile's object is changed; GetSettings on others still answers.
void PrivateNetworkBus::breakProfile(const QString &profilePath)
{
    answer(profilePath, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
           QStringLiteral("GetSettings"), {}, QStringLiteral("a{sa{sv}}"),
           QStringLiteral("raise dbus.exceptions.DBusException('unreadable', "
                          "name='org.freedesktop.NetworkManager.Settings.PermissionDenied')"));
}

// Sends just the signal. The stored State property keeps its old value, so set it separately with
// setProperty() if the reader also queries it.
void PrivateNetworkBus::emitDeviceState(uint state, uint previous, uint reason)
{
    callMock(DevicePath, QStringLiteral("EmitSignal"),
             {NetworkManagerBus::DeviceInterface, QStringLiteral("StateChanged"),
              QStringLiteral("uuu"), QVariantList{state, previous, reason}});
}

void PrivateNetworkBus::emitActiveState(const QString &active, uint state, uint reason)
{
    callMock(active, QStringLiteral("EmitSignal"),
             {NetworkManagerBus::ActiveInterface, QStringLiteral("StateChanged"),
              QStringLiteral("uu"), QVariantList{state, reason}});
}

// The counterpart of emitActiveState(): this changes what a property read returns, that one sends
// StateChanged. Use both to imitate a full transition.
void PrivateNetworkBus::setActiveState(const QString &active, uint state)
{
    setProperty(active, NetworkManagerBus::ActiveInterface, QStringLiteral("State"), state);
}
