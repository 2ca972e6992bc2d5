/*
 * Finds the session's idle time with asynchronous D-Bus calls, so the event loop keeps running
 * while a service thinks. The screen saver on the session bus is asked first; an error from it
 * leads on to logind's session properties on the system bus. Both routes report through
 * `answered`, and m_asking stays set across them so that a second question cannot overlap the
 * first.
 */
#include "chat/SessionIdle.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

#include <ctime>
#include <utility>

namespace {
// Counts for each call separately, so the two calls of one question can take about four seconds
// together.
constexpr int callTimeoutMs = 2000;

qint64 monotonicUs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
} // namespace

SessionIdle::SessionIdle(QDBusConnection sessionBus, QDBusConnection systemBus, QObject *parent)
    : QObject(parent), m_session(std::move(sessionBus)), m_system(std::move(systemBus))
{}

void SessionIdle::ask()
{
    if (m_asking)
        return;
    m_asking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
    auto *watcher = new QDBusPendingCallWatcher(m_session.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            // m_asking stays set here: the question remains open until logind has replied.
            askLogind(); // no screen saver, or one that does not count idle time
            return;
        }
        m_asking = false;
        // The screen locker answers in milliseconds.
        emit answered(qint64(reply.value()));
    });
}

void SessionIdle::askLogind()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1/session/auto"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    QDBusMessage withArguments = call;
    withArguments.setArguments({QStringLiteral("org.freedesktop.login1.Session")});
    auto *watcher =
        new QDBusPendingCallWatcher(m_system.asyncCall(withArguments, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Cleared before the signal goes out, so a slot on `answered` may ask again at once.
        m_asking = false;
        const QDBusPendingReply<QVariantMap> reply = *w;
        if (reply.isError()) {
            emit answered(-1);
            return;
        }
        const QVariantMap properties = reply.value();
        if (!properties.value(QStringLiteral("IdleHint")).toBool()) {
            emit answered(0);
            return;
        }
        // The hint says since when, on the monotonic clock; a time to come counts as now.
        const qint64 since =
            qint64(properties.value(QStringLiteral("IdleSinceHintMonotonic")).toULongLong());
        // Microseconds in, milliseconds out: a clock at 90000000 less a hint of 30000000 leaves
        // 60000000, emitted as 60000.
        const qint64 idleUs = since > 0 ? monotonicUs() - since : 0;
        emit answered(idleUs > 0 ? idleUs / 1000 : 0);
    });
}
