#pragma once

#include "dialup/TDialUp.h"

#include <QObject>
#include <QTimer>

// Polls the active connections and tells when their number changes.
class TOnLineDetect : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultInterval = 250;

    explicit TOnLineDetect(const QDBusConnection &bus, QObject *parent = nullptr);

    int interval() const { return m_timer.interval(); }
    void setInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    /// Polling runs while active; it starts inactive.
    bool isActive() const { return m_timer.isActive(); }
    void setActive(bool active);
    /// True while at least one connection is up.
    bool onLine() const { return m_count > 0; }
    /// Connections up at the last poll.
    int count() const { return m_count; }
    /// Their entry names, in NetworkManager's order.
    QStringList profiles() const { return m_profiles; }
    /// Their handles.
    QStringList handles() const { return m_handles; }
    /// The entry names of those that run on a metered device.
    QStringList meteredProfiles() const { return m_metered; }

    /// Starts one poll now, unless one is still waiting for its answer; a failed listing
    /// leaves everything as it was.
    void poll();

signals:
    /// The number of connections differs from the previous poll's (0 before the first).
    void changed();

private:
    void counted(bool listed);

    TDialUp m_dialUp;
    QTimer m_timer;
    int m_count = 0;
    QStringList m_profiles;
    QStringList m_handles;
    QStringList m_metered;
    QStringList m_counting; // entries up in the listing under way
    QStringList m_countingHandles;
    QStringList m_countingMetered;
};
