/*
 * Turns connection and redial events into history records: an event that begins something appends
 * an open record, and the one that ends it fills in the end time. NetworkManager's state signals
 * write nothing themselves; they leave a reason in m_reason for offline() to store. The history
 * changes go through change(), which turns a false return or a KorError into failed().
 */
#include "dialup/DropRecorder.h"

#include "common/FileErrors.h"
#include "common/KorError.h"

#include "dialup/NetworkManagerBus.h"
#include "dialup/NetworkManagerStates.h"

#include <QDBusMessage>

#include <cerrno>

namespace {
constexpr uint NoReason = 1;
}

DropRecorder::DropRecorder(const QDBusConnection &bus, DropHistory history, QObject *parent)
    : QObject(parent), m_history(std::move(history))
{
    // Every active connection's changes, whichever path it has.
    QDBusConnection(bus).connect(NetworkManagerBus::Service, QString(),
                                 NetworkManagerBus::ActiveInterface, QStringLiteral("StateChanged"),
                                 this, SLOT(activeStateChanged(QDBusMessage)));
}

void DropRecorder::activeStateChanged(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("uu"))
        return;
    const uint state = message.arguments().at(0).toUInt();
    const uint reason = message.arguments().at(1).toUInt();
    // Reason 1 leaves m_reason alone, so it does not wipe out a more telling reason that came
    // before it.
    if (state >= NetworkManagerStates::Deactivating && reason != NoReason)
        m_reason = NetworkManagerStates::activeReasonText(reason);
}

void DropRecorder::online(const QStringList &profiles)
{
    m_up = profiles;
    // Without this, a reason from the finished drop could be written into the next one. The
    // finish() below passes no reason, so the stored drop keeps its own.
    m_reason.clear();
    change(
        [this] { return m_history.finish(DropHistory::Kind::Drop, QDateTime::currentDateTime()); });
}

void DropRecorder::offline()
{
    DropHistory::Record drop;
    drop.start = QDateTime::currentDateTime();
    drop.profile = m_up.join(QStringLiteral(", "));
    drop.reason = m_reason;
    m_up.clear();
    change([this, &drop] { return m_history.append(drop); });
}

void DropRecorder::redialStarted(const QString &profile)
{
    DropHistory::Record redial;
    redial.kind = DropHistory::Kind::Redial;
    redial.start = QDateTime::currentDateTime();
    redial.profile = profile;
    m_redialling = true;
    change([this, &redial] { return m_history.append(redial); });
}

void DropRecorder::redialEnded(const QString &outcome)
{
    // Without a redial begun here, finish() could close one that an earlier run left open in the
    // file.
    if (!m_redialling)
        return;
    m_redialling = false;
    change([this, &outcome] {
        return m_history.finish(DropHistory::Kind::Redial, QDateTime::currentDateTime(), outcome);
    });
}

// A history that cannot be read is left as it is: writing would replace the records it holds.
void DropRecorder::change(const std::function<bool()> &write)
{
    try {
        if (!write())
            emit failed(QStringLiteral("No se ha podido guardar el informe de cortes en %1: %2")
                            .arg(m_history.path(), FileErrors::cause(errno)));
    } catch (const KorError &error) {
        emit failed(error.message());
    }
}
