#include "dialup/TOnLineDetect.h"

#include "dialup/DialStates.h"

TOnLineDetect::TOnLineDetect(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_dialUp(bus)
{
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &TOnLineDetect::poll);
}

void TOnLineDetect::setActive(bool active)
{
    if (active)
        m_timer.start();
    else
        m_timer.stop();
}

// Only connections that are up count: one still activating or already going down is not a
// connection to the internet yet (or any more).
void TOnLineDetect::poll()
{
    int up = 0;
    const auto counter =
        connect(&m_dialUp, &TDialUp::activeConnection, this, [&up](const QString &, int status) {
            if (status == DialStates::Connected)
                ++up;
        });
    const bool listed = m_dialUp.getActiveConnections();
    disconnect(counter);
    if (!listed || up == m_count)
        return;
    m_count = up;
    emit changed();
}
