#include "platform/dbus/LogindPower.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");

QDBusMessage managerCall(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, ManagerPath, ManagerInterface, method);
}

// The inhibitor kind ("what") that can hold the request back; empty when none can.
QString inhibitorKind(LogindPower::Request request)
{
    switch (request) {
    case LogindPower::Request::PowerOff:
    case LogindPower::Request::Halt:
    case LogindPower::Request::Reboot:
        return QStringLiteral("shutdown");
    case LogindPower::Request::Hibernate:
        return QStringLiteral("sleep");
    case LogindPower::Request::LogOff:
        break;
    }
    return {};
}

// ListInhibitors answers a(ssssuu): what (colon-separated kinds), who, why, mode, uid, pid.
bool blocked(const QDBusMessage &reply, const QString &kind)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false; // an older logind without the list still applies its own rules
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    bool found = false;
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        if (mode == QLatin1String("block") && what.split(QLatin1Char(':')).contains(kind))
            found = true;
    }
    list.endArray();
    return found;
}

QString methodName(LogindPower::Request request)
{
    switch (request) {
    case LogindPower::Request::PowerOff:
        return QStringLiteral("PowerOff");
    case LogindPower::Request::Halt:
        return QStringLiteral("Halt");
    case LogindPower::Request::Reboot:
        return QStringLiteral("Reboot");
    case LogindPower::Request::Hibernate:
        return QStringLiteral("Hibernate");
    case LogindPower::Request::LogOff:
        break;
    }
    return QStringLiteral("TerminateSession");
}

} // namespace

LogindPower::LogindPower(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{}

void LogindPower::request(Request request, bool forced)
{
    const QString kind = inhibitorKind(request);
    if (forced || kind.isEmpty())
        return send(request);
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(managerCall(QStringLiteral("ListInhibitors"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request, kind] {
        watcher->deleteLater();
        if (!blocked(watcher->reply(), kind))
            send(request);
    });
}

void LogindPower::send(Request request)
{
    QDBusMessage call = managerCall(methodName(request));
    if (request == Request::LogOff)
        call.setArguments({QStringLiteral("auto")}); // the caller's session, else the user's
    else
        call.setArguments({true}); // interactive: polkit may ask when authorisation is needed
    m_bus.asyncCall(call);
}
