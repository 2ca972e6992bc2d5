#include "dialup/TOnLineDetect.h"

#include "dialup/DialStates.h"

TOnLineDetect::TOnLineDetect(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_dialUp(bus)
{
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &TOnLineDetect::poll);
    connect(&m_dialUp, &TDialUp::activeConnection, this,
            [this](const QString &handle, int status, const QString &, const QString &entry) {
                if (status != DialStates::Connected)
                    return;
                m_counting << entry;
                m_countingHandles << handle;
                if (m_dialUp.isMeteredConnection(handle))
                    m_countingMetered << entry;
            });
    connect(&m_dialUp, &TDialUp::activeConnectionsListed, this, &TOnLineDetect::counted);
}

void TOnLineDetect::setActive(bool active)
{
    if (active)
        m_timer.start();
    else
        m_timer.stop();
}

// Only connections that are up count: one still activating or already going down is not a
// connection to the internet yet (or any more). A poll is left out while the previous one has
// not been answered, so a slow NetworkManager is never asked faster than it answers.
void TOnLineDetect::poll()
{
    if (m_dialUp.isListing())
        return;
    m_counting.clear();
    m_countingHandles.clear();
    m_countingMetered.clear();
    m_dialUp.getActiveConnections();
}

void TOnLineDetect::counted(bool listed)
{
    if (!listed)
        return;
    m_profiles = m_counting;
    m_handles = m_countingHandles;
    m_metered = m_countingMetered;
    if (m_profiles.size() == m_count)
        return;
    m_count = int(m_profiles.size());
    emit changed();
}
