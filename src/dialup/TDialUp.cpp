#include "dialup/TDialUp.h"

#include "dialup/ActivationWatch.h"
#include "dialup/DialStates.h"
#include "dialup/NetworkManagerStates.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>

namespace {
const QString EntryParamsFailed = QStringLiteral("GetEntryDialParams failed");
// NetworkManager gives up on a modem after about a minute; this only bounds a silent peer.
constexpr int SyncDialLimitMs = 180'000;
constexpr uint ConnectTimeoutReason = 6;
} // namespace

TDialUp::TDialUp(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{}

TDialUp::~TDialUp()
{
    if (m_syncLoop)
        m_syncLoop->quit();
}

void TDialUp::getEntries()
{
    m_entries.clear();
    for (const NetworkManagerBus::Profile &profile : m_bus.profiles())
        m_entries << profile.id;
    const QStringList names = m_entries;
    for (const QString &name : names)
        emit entryGet(name);
}

void TDialUp::dial()
{
    if (m_syncLoop)
        return;
    hangUpPrevious();
    const auto profile = m_bus.profilePath(m_entry);
    if (const auto *failure = std::get_if<NetworkManagerBus::Failure>(&profile)) {
        emit error(failure->code, EntryParamsFailed);
        return;
    }
    emit dialing();
    const DialMode mode = m_dialMode;
    auto *call = new QDBusPendingCallWatcher(m_bus.activate(std::get<QString>(profile)), this);
    m_pending = call;
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, mode](QDBusPendingCallWatcher *finished) { activationStarted(finished, mode); });
    if (mode == dmSync)
        waitForSyncEnd();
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
            endSync({false, failure.code, failure.text.left(100)});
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
                if (mode == dmSync)
                    endSync({connected, code, text});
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
        endSync({false, int(ConnectTimeoutReason),
                 NetworkManagerStates::activeReasonText(ConnectTimeoutReason)});
    });
    m_syncLoop = &loop;
    m_syncResult = {};
    limit.start(SyncDialLimitMs);
    const QPointer<TDialUp> alive(this);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!alive)
        return;
    m_syncLoop = nullptr;
    const SyncResult result = m_syncResult;
    if (result.connected) {
        emit connected();
        return;
    }
    if (m_watch)
        m_watch->deleteLater();
    m_pending = nullptr;
    if (!m_dialled.isEmpty())
        hangUp(m_dialled);
    emit notConnected(result.code, result.text);
}

void TDialUp::endSync(const SyncResult &result)
{
    if (!m_syncLoop)
        return;
    m_syncResult = result;
    m_syncLoop->quit();
}

void TDialUp::hangUpPrevious()
{
    if (m_watch)
        m_watch->deleteLater();
    m_pending = nullptr;
    if (!m_dialled.isEmpty())
        hangUp(m_dialled);
}

bool TDialUp::getActiveConnections()
{
    const auto listed = m_bus.activeConnections();
    if (!listed)
        return false;
    for (const NetworkManagerBus::Active &active : *listed) {
        const int status = NetworkManagerStates::dialState(active.state, active.deviceState);
        emit activeConnection(active.path, status, DialStates::text(status), active.id,
                              NetworkManagerStates::deviceTypeName(active.deviceType),
                              active.deviceName);
    }
    return true;
}

void TDialUp::hangUp(const QString &handle)
{
    m_bus.deactivate(handle);
    if (handle == m_dialled)
        m_dialled.clear();
}

void TDialUp::hangUpAll()
{
    const auto listed = m_bus.activeConnections();
    if (!listed)
        return;
    for (const NetworkManagerBus::Active &active : *listed)
        hangUp(active.path);
}
