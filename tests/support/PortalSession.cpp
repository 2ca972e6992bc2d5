/*
 * Runs a desktop-portal stack for a test: a bus, optionally a mock backend, then the permission
 * store and the real frontend, each child process handed the bus's address in its environment.
 * Both ways of starting end in startFrontend and differ in whether the mock and its .portal file
 * are put in place. An empty string means success, and a text gives the reason the start stopped.
 * Signals can be emitted only after a start with the backend, as the mock is what sends them.
 */
#include "PortalSession.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {
const QString desktop = QStringLiteral("korvanix-test");

void stop(std::unique_ptr<QProcess> &process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->kill(); // this child's PID only
    // kill() only sends the signal; waiting here lets the child be reaped before its QProcess is
    // destroyed.
    process->waitForFinished(5000);
}

QProcessEnvironment environmentFor(const QString &address)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces an inherited address, which would lead the children to the user's session bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // The frontend and its helpers see no display of ours and no desktop of the user's.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    return environment;
}
} // namespace

// Each session its own connection: a name already connected would give the older bus.
PortalSession::PortalSession()
    : m_bus(QStringLiteral("korvanix-portal-test-%1").arg(quintptr(this)))
{}

PortalSession::~PortalSession()
{
    // Both end before the members are destroyed, so the bus and the folder holding the frontend's
    // log outlive them.
    stop(m_frontend);
    stop(m_store);
}

QString PortalSession::backendName()
{
    return QStringLiteral("org.freedesktop.impl.portal.KorvanixTest");
}

QString PortalSession::backendPath()
{
    return QStringLiteral("/org/freedesktop/portal/desktop");
}

QString PortalSession::start(const QString &parameters)
{
    if (QString failed = m_bus.startBus(); !failed.isEmpty())
        return failed;
    // The frontend reads the backend once as it starts: the backend comes first.
    const QString folder = QStringLiteral(KVX_PORTAL_BACKEND_DIR);
    if (QString failed = m_bus.startMock({QStringLiteral("--template"),
                                          folder + QStringLiteral("/korvanix_portal_backend.py"),
                                          QStringLiteral("-p"), parameters},
                                         environmentFor(m_bus.address()), backendName());
        !failed.isEmpty())
        return failed;
    return startFrontend(true);
}

QString PortalSession::startWithoutBackend()
{
    if (QString failed = m_bus.startBus(); !failed.isEmpty())
        return failed;
    return startFrontend(false);
}

QString PortalSession::startFrontend(bool withBackend)
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // QFile::copy refuses to overwrite, so a second start with the backend in one session stops
    // here.
    if (withBackend && !QFile::copy(QStringLiteral(KVX_PORTAL_BACKEND_DIR) +
                                        QStringLiteral("/korvanix-test.portal"),
                                    m_dir.filePath(QStringLiteral("korvanix-test.portal"))))
        return QStringLiteral("cannot copy the .portal file");
    QProcessEnvironment environment = environmentFor(m_bus.address());
    // Set in both cases: without the copied file the folder is empty, and the frontend finds no
    // backend instead of the installed ones.
    environment.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), m_dir.path());

    m_store = std::make_unique<QProcess>();
    m_store->setProcessEnvironment(environment);
    m_store->setStandardOutputFile(QProcess::nullDevice());
    m_store->setStandardErrorFile(QProcess::nullDevice());
    m_store->start(QStringLiteral("/usr/libexec/xdg-permission-store"), {});
    m_frontend = std::make_unique<QProcess>();
    m_frontend->setProcessEnvironment(environment);
    m_frontend->setStandardOutputFile(QProcess::nullDevice());
    m_frontend->setStandardErrorFile(m_dir.filePath(QStringLiteral("frontend.log")));
    m_frontend->start(QStringLiteral("/usr/libexec/xdg-desktop-portal"), {});
    // This proves only that the programs were launched; the frontend is ready once its name is on
    // the bus.
    if (!m_store->waitForStarted(5000) || !m_frontend->waitForStarted(5000))
        return QStringLiteral("xdg-desktop-portal or xdg-permission-store did not start");
    const QDBusConnection bus = connection();
    // With a 50 ms pause per round, 10 s allow at most about 200 looks.
    const QDeadlineTimer deadline(10000);
    while (
        !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        if (deadline.hasExpired() || m_frontend->state() == QProcess::NotRunning)
            return QStringLiteral("the portal frontend did not appear on the bus");
        QThread::msleep(50);
    }
    return {};
}

bool PortalSession::emitBackendSignal(const QString &interface, const QString &name,
                                      const QString &signature, const QVariantList &arguments)
{
    QVariantList wrapped;
    for (const QVariant &argument : arguments)
        wrapped << QVariant::fromValue(QDBusVariant(argument));
    // The explicit QVariant keeps the list as one argument: two signal arguments still make a call
    // of four, the last a list of two.
    const QDBusMessage reply =
        m_bus.mockCall(backendName(), backendPath(), QStringLiteral("EmitSignal"),
                       {interface, name, signature, QVariant(wrapped)});
    // True means the mock answered without an error, not that the frontend has already handled the
    // signal.
    return reply.type() == QDBusMessage::ReplyMessage;
}
