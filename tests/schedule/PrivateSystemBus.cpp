#include "PrivateSystemBus.h"

#include <QDBusMessage>

#include <cstdio>
#include <cstdlib>

namespace {

const QString Logind = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

QString PrivateSystemBus::start()
{
    if (const QString failure = m_bus.startBus(); !failure.isEmpty())
        return failure;
    // Set before the mock starts and before any code asks Qt for the system bus, since a
    // connection made earlier would keep the old address.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_bus.address().toUtf8());
    requirePrivate();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_bus.address());
    return m_bus.startMock(
        {QStringLiteral("--system"), QStringLiteral("--template"), QStringLiteral("logind")},
        environment, Logind);
}

void PrivateSystemBus::requirePrivate() const
{
    const QString variable = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    const QString address = m_bus.address();
    // The empty test is needed because, with no bus started and the variable unset, both strings
    // are empty and would pass as equal.
    if (address.isEmpty() || variable != address || !variable.contains(m_bus.socketPath())) {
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
    return m_bus.connection();
}

QDBusMessage PrivateSystemBus::mockCall(const QString &method, const QVariantList &arguments) const
{
    requirePrivate();
    return m_bus.mockCall(Logind, ManagerPath, method, arguments);
}

QList<PrivateSystemBus::Call> PrivateSystemBus::calls() const
{
    requirePrivate();
    return m_bus.calls(Logind, ManagerPath);
}

QStringList PrivateSystemBus::methods(bool queries) const
{
    QStringList names;
    for (const Call &call : calls()) {
        // The Can* questions are asked at every arming: not what a test looks for here.
        if (call.method.startsWith(QLatin1String("Can")))
            continue;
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
    // An empty string means success, as in start(), so callers compare with QString().
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
}

void PrivateSystemBus::emitPrepareForSleep(bool start) const
{
    mockCall(QStringLiteral("EmitSignal"), {ManagerInterface, QStringLiteral("PrepareForSleep"),
                                            QStringLiteral("b"), QVariantList{start}});
}
