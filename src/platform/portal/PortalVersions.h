#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QString>

// The versions of the desktop portals this session's portal frontend offers, read once from
// each interface's `version` property. What is offered is the frontend's answer, never a guess
// from the desktop's name.
class PortalVersions
{
public:
    static const QString globalShortcuts;
    static const QString remoteDesktop;
    static const QString screenCast;
    static const QString screenshot;

    /// Asks the frontend on `bus`; waits at most `limitMilliseconds` for all answers together.
    explicit PortalVersions(const QDBusConnection &bus, int limitMilliseconds = 2000);

    /// The interface's version; 0 when the frontend does not offer it (or does not answer).
    uint version(const QString &interface) const { return m_versions.value(interface); }

    /// The session bus's answer, asked once for the whole run.
    static const PortalVersions &ofSession();

private:
    QHash<QString, uint> m_versions;
};
