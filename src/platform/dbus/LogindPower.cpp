/*
 * Power and session requests go to logind as asynchronous D-Bus calls, and what comes of them is
 * told through signals. request() either sends at once or first fetches the inhibitor list, which
 * inhibitorsListed() uses to refuse or to go on to send(). A refusal from either step ends in
 * refused(), with text built by failed(). Each pending call has its own watcher, a child of the
 * object, which its handler deletes; several can be under way together, and the event loop must
 * run for their answers to arrive.
 */
#include "platform/dbus/LogindPower.h"

#include "platform/dbus/BusReply.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
// Interactive authorisation may keep polkit's dialog open for a while.
constexpr int RequestTimeout = 10 * 60 * 1000;
// Names and reasons come from other programs: long ones are cut.
constexpr int TextLimit = 200;
// The refusal names this many programs; inhibitorsListed() gives the rest as a number.
constexpr int BlockersShown = 5;
constexpr qsizetype AnswerLimit = 16;

QDBusMessage managerCall(const QString &method)
{
    return QDBusMessage::createMethodCall(Service, ManagerPath, ManagerInterface, method);
}

// The inhibitor kind ("what") that can hold the request back; empty when none can.
QString inhibitorKind(LogindPower::Request request)
{
    switch (request) {
    case LogindPower::Request::PowerOff:
    case LogindPower::Request::Reboot:
        return QStringLiteral("shutdown");
    case LogindPower::Request::Hibernate:
        return QStringLiteral("sleep");
    // Logging off has no inhibitor kind here, so request() sends it without asking for the list.
    case LogindPower::Request::LogOff:
        break;
    }
    return {};
}

QString methodName(LogindPower::Request request)
{
    switch (request) {
    case LogindPower::Request::PowerOff:
        return QStringLiteral("PowerOff");
    case LogindPower::Request::Reboot:
        return QStringLiteral("Reboot");
    case LogindPower::Request::Hibernate:
        return QStringLiteral("Hibernate");
    case LogindPower::Request::LogOff:
        break;
    }
    return QStringLiteral("TerminateSession");
}

QString deed(LogindPower::Request request)
{
    switch (request) {
    case LogindPower::Request::PowerOff:
        return QStringLiteral("apagar el ordenador");
    case LogindPower::Request::Reboot:
        return QStringLiteral("reiniciar el ordenador");
    case LogindPower::Request::Hibernate:
        return QStringLiteral("hibernar el ordenador");
    case LogindPower::Request::LogOff:
        break;
    }
    return QStringLiteral("cerrar la sesión");
}

QString failed(LogindPower::Request request, const QString &why)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside why, which may hold
    // another program's text, stays as it is.
    return QStringLiteral("Vigilia no ha podido %1: %2").arg(deed(request), why);
}

QString quoted(const QString &text)
{
    // The text is cut before the marks go on, so the closing one survives: 300 characters become
    // 200 plus the two marks.
    return QStringLiteral("«") + text.left(TextLimit) + QStringLiteral("»");
}

// "«who» (why)" of each blocking inhibitor of `kind` in an a(ssssuu) list: what
// (colon-separated kinds), who, why, mode, uid, pid.
QStringList blockers(const QDBusArgument &list, const QString &kind)
{
    QStringList found;
    list.beginArray();
    // The bound counts structures read, matching or not, so a huge list cannot keep the loop
    // going.
    for (int read = 0; !list.atEnd() && read < LogindPower::InhibitorLimit; ++read) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        // Kinds are compared whole after splitting: "shutdown:sleep" matches "sleep". Inhibitors
        // of another mode, such as "delay", do not hold the request back and are passed over.
        if (mode == QLatin1String("block") && what.split(QLatin1Char(':')).contains(kind))
            found << quoted(who) + QStringLiteral(" (") + why.left(TextLimit) + QStringLiteral(")");
    }
    list.endArray();
    return found;
}

QString refusal(const QDBusError &error)
{
    const QString text =
        (error.message().isEmpty() ? error.name() : error.message()).left(TextLimit);
    // The second error is matched by name, as QDBusError::type() has no value of its own for it.
    if (error.type() == QDBusError::AccessDenied ||
        error.name() ==
            QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"))
        return QStringLiteral("el sistema no lo ha autorizado (") + text + QStringLiteral(")");
    if (error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::NoServer ||
        error.type() == QDBusError::Disconnected)
        return QStringLiteral("logind no responde en el bus del sistema");
    return text;
}

} // namespace

void LogindPower::askAbilities()
{
    static const QList<std::pair<Ability, QString>> Questions = {
        {Ability::PowerOff, QStringLiteral("CanPowerOff")},
        {Ability::Reboot, QStringLiteral("CanReboot")},
        {Ability::Suspend, QStringLiteral("CanSuspend")},
        {Ability::Hibernate, QStringLiteral("CanHibernate")},
        {Ability::HybridSleep, QStringLiteral("CanHybridSleep")},
    };
    for (const auto &[ability, method] : Questions) {
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(managerCall(method)), this);
        // The handler captures ability by value, since answers may arrive long after the loop has
        // ended and in another order.
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, ability] {
            watcher->deleteLater();
            const QDBusMessage reply = watcher->reply();
            QString answer;
            // One of a few short words: anything longer is no answer.
            if (BusReply::mismatch(reply, QStringLiteral("s")).isEmpty())
                answer = reply.arguments().constFirst().toString();
            // An error, another type or more than 16 characters gives an empty answer, so
            // answered() is emitted for each question whose call finishes.
            emit answered(ability, answer.size() <= AnswerLimit ? answer : QString());
        });
    }
}

// Only logind's own name is listened to: another program on the bus cannot send the signal.
void LogindPower::watchSleep()
{
    // The slot takes the whole QDBusMessage, so that prepareForSleep() can check the signature
    // before it reads an argument.
    m_bus.connect(Service, ManagerPath, ManagerInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(prepareForSleep(QDBusMessage)));
}

void LogindPower::prepareForSleep(const QDBusMessage &message)
{
    // A signature of "b" also means there is one argument, which constFirst() needs.
    if (message.signature() == QLatin1String("b"))
        emit sleeping(message.arguments().constFirst().toBool());
}

LogindPower::LogindPower(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{}

void LogindPower::request(Request request, bool forced)
{
    const QString kind = inhibitorKind(request);
    if (forced || kind.isEmpty())
        return send(request);
    // This call uses the default D-Bus timeout; the long one is for send(), where a person may
    // have to answer a dialog.
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(managerCall(QStringLiteral("ListInhibitors"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request, kind] {
        watcher->deleteLater();
        inhibitorsListed(request, kind, watcher->reply());
    });
}

// Without a readable list (an older logind, an odd answer) the request goes out all the same:
// logind applies its own rules and says so when it refuses.
void LogindPower::inhibitorsListed(Request request, const QString &kind, const QDBusMessage &reply)
{
    // The signature is checked before the list is handed on, since blockers() extracts its fields
    // without testing their types.
    if (!BusReply::mismatch(reply, QStringLiteral("a(ssssuu)")).isEmpty())
        return send(request);
    QStringList found = blockers(reply.arguments().constFirst().value<QDBusArgument>(), kind);
    if (found.isEmpty())
        return send(request);
    // With 8 blockers more is 3: the list is cut to 5 and "3 más" is added as a sixth item. With 5
    // or fewer it is zero or negative and the list stays whole.
    const qsizetype more = found.size() - BlockersShown;
    if (more > 0) {
        found.resize(BlockersShown);
        found << QStringLiteral("%1 más").arg(more);
    }
    // The verb follows the number of items; a shortened list has six, so it takes the plural.
    emit refused(request, failed(request, (found.size() == 1 ? QStringLiteral("lo impide ")
                                                             : QStringLiteral("lo impiden ")) +
                                              found.join(QStringLiteral(", "))));
}

void LogindPower::send(Request request)
{
    QDBusMessage call = managerCall(methodName(request));
    // TerminateSession takes a session id and the other three methods a boolean, so the argument
    // depends on the request.
    if (request == Request::LogOff)
        call.setArguments({QStringLiteral("auto")}); // the caller's session, else the user's
    else
        call.setArguments({true}); // interactive: polkit may ask when authorisation is needed
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, RequestTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        const QDBusError error = watcher->error();
        // Success is silent: refused() is the one signal that tells what became of a request.
        if (error.type() == QDBusError::NoError)
            return;
        emit refused(request, failed(request, refusal(error)));
    });
}
