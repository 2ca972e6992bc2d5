#pragma once

#include "DBusMockBus.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A desktop's portals on a bus of the test's own: the real xdg-desktop-portal frontend with
// our python3-dbusmock backend behind it (GlobalShortcuts, RemoteDesktop, ScreenCast,
// Screenshot, Access), and the permission store
// the frontend needs. Nothing here reaches the user's own desktop. Every process is ended by
// its PID.
class PortalSession
{
public:
    PortalSession();
    ~PortalSession();
    PortalSession(const PortalSession &) = delete;
    PortalSession &operator=(const PortalSession &) = delete;

    /// Starts everything; `parameters` is the backend's JSON (see korvanix_portal_backend.py).
    /// Empty when the frontend offers its portals, else why not.
    QString start(const QString &parameters = QStringLiteral("{}"));
    /// Starts the bus and the frontend without our backend: a desktop that offers no portal.
    QString startWithoutBackend();

    QDBusConnection connection() const { return m_bus.connection(); }
    DBusMockBus &bus() { return m_bus; }

    static QString backendName();
    static QString backendPath();

    /// Emits a signal of the backend, as the desktop would.
    bool emitBackendSignal(const QString &interface, const QString &name, const QString &signature,
                           const QVariantList &arguments);

private:
    QString startFrontend(bool withBackend);

    DBusMockBus m_bus;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_store;
    std::unique_ptr<QProcess> m_frontend;
};
