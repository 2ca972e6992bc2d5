#pragma once

#include "DBusMockBus.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

// A session bus of the test's own with python3-dbusmock's notification daemon on it; the two
// processes are ended by their PIDs.
class PrivateNotifications
{
public:
    /// Starts the bus and the daemon with `capabilities` (space-separated; empty: the
    /// template's own); an empty answer means it is ready, else why not.
    QString start(const QString &capabilities = QString());
    QDBusConnection connection() const;
    /// The arguments of every Notify call so far, oldest first.
    QList<QVariantList> notifications() const;
    /// As the desktop does when the user clicks notification `id`.
    void click(uint id) const;

private:
    DBusMockBus m_bus{QStringLiteral("kvx-private-notifications")};
};
