#include "dialup/TDialUp.h"

#include "dialup/ActivationWatch.h"
#include "dialup/DialStates.h"
#include "dialup/LineWatch.h"
#include "dialup/NetworkManagerStates.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {
const QString EntryParamsFailed = QStringLiteral("GetEntryDialParams failed");
// NetworkManager gives up on a modem after about a minute; this only bounds a silent peer.
constexpr int SyncDialLimitMs = 180'000;
constexpr uint ConnectTimeoutReason = 6;
// A drop seen this long after the suite's own hang-up is taken for that hang-up.
constexpr qint64 OwnHangUpMs = 30'000;
constexpr qsizetype OwnHangUpsKept = 100;

struct OwnHangUp
{
    QString handle;
    QDeadlineTimer until;
};

QList<OwnHangUp> &ownHangUps()
{
    static QList<OwnHangUp> kept;
    return kept;
}
} // namespace

bool TDialUp::hungUpHere(const QString &handle)
{
    return std::any_of(ownHangUps().cbegin(), ownHangUps().cend(), [&handle](const auto &own) {
        return own.handle == handle && !own.until.hasExpired();
    });
}

TDialUp::TDialUp(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{}

// The object can be deleted by something that runs inside the nested loop. Quitting lets
// waitForSyncEnd() return, and its QPointer then keeps it away from the members.
TDialUp::~TDialUp()
{
    if (m_syncLoop)
        m_syncLoop->quit();
}

namespace {
// A new context for one asynchronous step, replacing (and dropping the answers of) `current`.
QObject *replaceContext(QPointer<QObject> &current, QObject *owner)
{
    if (current)
        current->deleteLater();
    current = new QObject(owner);
    return current;
}

// Ends a step: true when `context` is still the current one (its answer counts).
bool endContext(QPointer<QObject> &current, QObject *context)
{
    // The context is released whether its answer counts or not. It goes through deleteLater()
    // because this runs inside the callback that the context belongs to.
    context->deleteLater();
    if (context != current)
        return false;
    current = nullptr;
    return true;
}
} // namespace

void TDialUp::getEntries()
{
    QObject *context = replaceContext(m_entriesListing, this);
    m_bus.profiles(context, [this, context](const auto &listed) {
        if (!endContext(m_entriesListing, context))
            return;
        m_entries.clear();
        m_meteredEntries.clear();
        if (const auto *failure = std::get_if<NetworkManagerBus::Failure>(&listed)) {
            emit entriesFailed(failure->code, failure->text);
            return;
        }
        for (const NetworkManagerBus::Profile &profile :
             std::get<QList<NetworkManagerBus::Profile>>(listed)) {
            m_entries << profile.id;
            if (profile.metered)
                m_meteredEntries << profile.id;
        }
        const QStringList names = m_entries;
        for (const QString &name : names)
            emit entryGet(name);
        emit entriesListed();
    });
}

void TDialUp::dial()
{
    // Timers keep running during a synchronous wait, so a redial can arrive here. Going on would
    // hang up the dial in progress and replace m_syncLoop.
    if (m_syncLoop)
        return;
    hangUpPrevious();
    // The mode is fixed here for the whole dial; a setDialMode() while answers are pending affects
    // only the next one.
    const DialMode mode = m_dialMode;
    QObject *context = replaceContext(m_lookup, this);
    m_bus.profilePath(m_entry, context, [this, context, mode](const auto &profile) {
        if (endContext(m_lookup, context))
            profileFound(profile, mode);
    });
    if (mode == dmSync)
        waitForSyncEnd();
}

void TDialUp::profileFound(const NetworkManagerBus::Result<QString> &profile, DialMode mode)
{
    if (const auto *failure = std::get_if<NetworkManagerBus::Failure>(&profile)) {
        // entryFailed makes waitForSyncEnd() emit error() and not notConnected(), as no activation
        // was started.
        if (mode == dmSync)
            endSync({false, true, failure->code, EntryParamsFailed});
        else
            emit error(failure->code, EntryParamsFailed);
        return;
    }
    emit dialing();
    auto *call = new QDBusPendingCallWatcher(m_bus.activate(std::get<QString>(profile)), this);
    // Marks this call as the one whose answer counts. A hang-up of the previous dial clears it,
    // which makes activationStarted() treat the answer as superseded.
    m_pending = call;
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, mode](QDBusPendingCallWatcher *finished) { activationStarted(finished, mode); });
}

void TDialUp::activationStarted(QDBusPendingCallWatcher *call, DialMode mode)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (call != m_pending) {
        // A later dial or a hang-up superseded this one while NetworkManager answered.
        if (!reply.isError())
            m_bus.deactivate(reply.value().path());
        return;
    }
    m_pending = nullptr;
    if (reply.isError()) {
        const auto failure = NetworkManagerBus::failure(reply.error());
        if (mode == dmAsync)
            emit error(failure.code, failure.text.left(100));
        else
            endSync({false, false, failure.code, failure.text.left(100)});
        return;
    }
    m_dialled = reply.value().path();
    auto *watch = new ActivationWatch(m_bus, m_dialled, this);
    m_watch = watch;
    if (mode == dmAsync)
        connect(watch, &ActivationWatch::stateChanged, this, &TDialUp::asyncEvent);
    connect(watch, &ActivationWatch::ended, this,
            [this, watch, mode](bool connected, int code, const QString &text) {
                watch->deleteLater();
                if (connected)
                    watchLine();
                if (mode == dmSync)
                    endSync({connected, false, code, text});
            });
    watch->start();
}

// The wait runs a nested loop that leaves out keyboard and mouse input: the suite's windows
// keep painting and its timers and sockets keep running, but nothing can be clicked until the
// dial has ended, as with a call that blocks.
void TDialUp::waitForSyncEnd()
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, [this] {
        endSync({false, false, int(ConnectTimeoutReason),
                 NetworkManagerStates::activeReasonText(ConnectTimeoutReason)});
    });
    m_syncLoop = &loop;
    // Reset first, so that a loop left without endSync() reads as a failed dial and not as the
    // result of an earlier one.
    m_syncResult = {};
    limit.start(SyncDialLimitMs);
    const QPointer<TDialUp> alive(this);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!alive)
        return;
    m_syncLoop = nullptr;
    // The result is copied and m_syncLoop cleared before any signal, because a slot may dial again
    // at once, and that dial writes to both.
    const SyncResult result = m_syncResult;
    if (result.connected) {
        emit connected();
        return;
    }
    if (result.entryFailed) {
        emit error(result.code, result.text);
        return;
    }
    // Hung up before the signal goes out; afterwards it could end a connection that a slot had
    // just dialled.
    hangUpPrevious();
    emit notConnected(result.code, result.text);
}

void TDialUp::endSync(const SyncResult &result)
{
    if (!m_syncLoop)
        return;
    m_syncResult = result;
    m_syncLoop->quit();
}

// Once up, the line is followed until it goes down, so the dropped line is told as a dial that
// ended unconnected (a hang-up of this component's own included).
void TDialUp::watchLine()
{
    if (m_line)
        m_line->deleteLater();
    auto *line = new LineWatch(m_bus, m_dialled, this);
    m_line = line;
    connect(line, &LineWatch::dropped, this, [this, line](int code, const QString &text) {
        line->deleteLater();
        if (line != m_line)
            return;
        m_line = nullptr;
        if (m_dialled == line->path())
            m_dialled.clear();
        emit notConnected(code, text);
    });
}

void TDialUp::hangUpPrevious()
{
    if (m_line)
        m_line->deleteLater();
    m_line = nullptr;
    if (m_lookup)
        m_lookup->deleteLater();
    m_lookup = nullptr;
    if (m_watch)
        m_watch->deleteLater();
    m_pending = nullptr;
    if (!m_dialled.isEmpty())
        hangUp(m_dialled);
}

void TDialUp::getActiveConnections()
{
    QObject *context = replaceContext(m_listing, this);
    m_bus.activeConnections(context, [this, context](const auto &listed) {
        if (!endContext(m_listing, context))
            return;
        const auto *found = std::get_if<QList<NetworkManagerBus::Active>>(&listed);
        if (!found) {
            emit activeConnectionsListed(false);
            return;
        }
        m_meteredConnections.clear();
        for (const NetworkManagerBus::Active &active : *found) {
            if (active.metered)
                m_meteredConnections << active.path;
        }
        for (const NetworkManagerBus::Active &active : *found) {
            const int status = NetworkManagerStates::dialState(active.state, active.deviceState);
            emit activeConnection(active.path, status, DialStates::text(status), active.id,
                                  NetworkManagerStates::deviceTypeName(active.deviceType),
                                  active.deviceName);
        }
        emit activeConnectionsListed(true);
    });
}

void TDialUp::hangUp(const QString &handle)
{
    QList<OwnHangUp> &own = ownHangUps();
    own.removeIf([](const auto &kept) { return kept.until.hasExpired(); });
    if (own.size() >= OwnHangUpsKept)
        own.removeFirst();
    own.append({handle, QDeadlineTimer(OwnHangUpMs)});
    m_bus.deactivate(handle);
    if (handle == m_dialled)
        m_dialled.clear();
}

void TDialUp::hangUpAll()
{
    // This context belongs to the one call and is not kept in a member, so a later listing does
    // not replace it.
    auto *context = new QObject(this);
    m_bus.activeConnections(context, [this, context](const auto &listed) {
        context->deleteLater();
        if (const auto *found = std::get_if<QList<NetworkManagerBus::Active>>(&listed)) {
            for (const NetworkManagerBus::Active &active : *found)
                hangUp(active.path);
        }
    });
}
