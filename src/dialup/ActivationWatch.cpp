/*
 * Turns NetworkManager's signals about one connection and its device into dial-up states. start()
 * subscribes and then reads the present state; from then on the signal handlers store what they
 * learn in m_active and m_device and call report(). That combines the two into one dial state,
 * drops repeats and emits stateChanged(). On Connected or Disconnected it goes on to finish(),
 * which emits ended() and silences the watch for good.
 */
#include "dialup/ActivationWatch.h"

#include "dialup/DialStates.h"
#include "dialup/NetworkManagerStates.h"
#include "platform/dbus/BusReply.h"

#include <QDBusMessage>

namespace {
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString State = QStringLiteral("State");
} // namespace

ActivationWatch::ActivationWatch(const NetworkManagerBus &bus, const QString &activePath,
                                 QObject *parent)
    : QObject(parent), m_bus(bus), m_path(activePath)
{}

// Connect to the watch's signals before this call. Subscribing comes ahead of the read so that a
// change of the connection between the two is not missed. The slots are named as text, so a
// renamed slot still compiles but is no longer called.
void ActivationWatch::start()
{
    QDBusConnection bus = m_bus.connection();
    const QString &service = NetworkManagerBus::Service;
    const QString &active = NetworkManagerBus::ActiveInterface;
    // Newer NetworkManager sends StateChanged with a reason and the standard property signal;
    // older ones (and test doubles) send the interface's own PropertiesChanged.
    bus.connect(service, m_path, active, QStringLiteral("StateChanged"), this,
                SLOT(activeStateSignal(QDBusMessage)));
    bus.connect(service, m_path, PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                SLOT(activePropertiesSignal(QDBusMessage)));
    bus.connect(service, m_path, active, QStringLiteral("PropertiesChanged"), this,
                SLOT(activePropertiesSignal(QDBusMessage)));

    m_bus.activeConnection(m_path, this, [this](const auto &read) {
        const auto *now = std::get_if<std::optional<NetworkManagerBus::Active>>(&read);
        if (!now || !*now) {
            // Gone already, or no longer readable: the dial has ended.
            m_active = NetworkManagerStates::Deactivated;
            report(0, {});
            return;
        }
        m_active = (*now)->state;
        m_device = (*now)->deviceState;
        // The device's path is known only from this read, so its signals are subscribed here.
        // Without a path the connection is followed by its own state alone.
        if (!(*now)->devicePath.isEmpty())
            watchDevice((*now)->devicePath);
        report(0, {});
    });
}

void ActivationWatch::watchDevice(const QString &devicePath)
{
    m_bus.connection().connect(NetworkManagerBus::Service, devicePath,
                               NetworkManagerBus::DeviceInterface, QStringLiteral("StateChanged"),
                               this, SLOT(deviceStateSignal(QDBusMessage)));
}

void ActivationWatch::activeStateSignal(const QDBusMessage &message)
{
    // The signature guarantees two unsigned numbers, state and reason, before at() reaches for
    // them.
    if (message.signature() != QLatin1String("uu"))
        return;
    const QVariantList args = message.arguments();
    m_active = args.at(0).toUInt();
    const uint reason = args.at(1).toUInt();
    // A reason is passed on only when the connection is down and the reason marks a failure;
    // otherwise code 0 goes out.
    if (m_active == NetworkManagerStates::Deactivated &&
        NetworkManagerStates::isFailureReason(reason))
        report(int(reason), NetworkManagerStates::activeReasonText(reason));
    else
        report(0, {});
}

void ActivationWatch::activePropertiesSignal(const QDBusMessage &message)
{
    const auto changed = BusReply::changedProperties(message, NetworkManagerBus::ActiveInterface,
                                                     NetworkManagerBus::PropertyLimit);
    const auto state = changed ? BusReply::toUInt(changed->value(State)) : std::nullopt;
    // A message that yields no State number leaves the last known state as it was.
    if (!state)
        return;
    m_active = *state;
    report(0, {});
}

void ActivationWatch::deviceStateSignal(const QDBusMessage &message)
{
    if (message.signature() != QLatin1String("uuu"))
        return;
    // The three numbers are the new state, the old one and the reason; the old one is not needed.
    const QVariantList args = message.arguments();
    m_device = args.at(0).toUInt();
    const uint reason = args.at(2).toUInt();
    if (m_device == NetworkManagerStates::DeviceFailed) {
        // The device gave up: the connection fails with the device's reason.
        m_active = NetworkManagerStates::Deactivated;
        report(int(reason), NetworkManagerStates::deviceReasonText(reason));
    } else {
        report(0, {});
    }
}

void ActivationWatch::report(int errorCode, const QString &errorText)
{
    if (m_ended)
        return;
    const int state = NetworkManagerStates::dialState(m_active, m_device);
    // Several signals can tell of the same step, so a state equal to the last one is dropped
    // unless it brings an error code.
    if (state == NetworkManagerStates::NoDialState || (state == m_lastState && errorCode == 0))
        return;
    m_lastState = state;
    const QString text = DialStates::eventText(state, errorCode, errorText);
    emit stateChanged(state, errorCode, text);
    if (state == DialStates::Connected)
        finish(true, 0, text);
    else if (state == DialStates::Disconnected)
        finish(false, errorCode, text);
}

void ActivationWatch::finish(bool connected, int errorCode, const QString &text)
{
    // Later signals are dropped here; the owner deletes the watch, which unsubscribes it.
    m_ended = true;
    // No member is used after this signal, here or in the callers up to the signal handlers. Keep
    // it so, because a receiver may delete the watch in response.
    emit ended(connected, errorCode, text);
}
