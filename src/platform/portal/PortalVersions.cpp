/*
 * Asks the portal frontend for the `version` property of four interfaces and keeps the valid
 * answers. The requests all go out before the first wait, so their time limits run side by side
 * instead of adding up. An interface without a usable answer is not stored, and version() then
 * gives 0.
 */
#include "platform/portal/PortalVersions.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QList>

const QString PortalVersions::globalShortcuts =
    QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString PortalVersions::remoteDesktop =
    QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString PortalVersions::screenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString PortalVersions::screenshot = QStringLiteral("org.freedesktop.portal.Screenshot");

PortalVersions::PortalVersions(const QDBusConnection &bus, int limitMilliseconds)
{
    if (!bus.isConnected())
        return;
    const QStringList interfaces{globalShortcuts, remoteDesktop, screenCast, screenshot};
    QList<QDBusPendingCall> calls;
    for (const QString &interface : interfaces) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << interface << QStringLiteral("version");
        calls << bus.asyncCall(get, limitMilliseconds);
    }
    // The calls run together; each ends by its answer or its time-out.
    for (qsizetype i = 0; i < calls.size(); ++i) {
        calls[i].waitForFinished();
        const QDBusMessage reply = calls[i].reply();
        // A time-out arrives as an error message and is skipped here. The signature `v` guarantees
        // the one argument that constFirst() takes.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("v"))
            continue;
        const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
        if (value.metaType() == QMetaType::fromType<uint>() && value.toUInt() > 0)
            m_versions.insert(interfaces[i], value.toUInt());
    }
}

const PortalVersions &PortalVersions::ofSession()
{
    // Built on the first call, which may block for up to 2000 ms; later calls return the same
    // answers, even if the frontend has changed since.
    static const PortalVersions versions(QDBusConnection::sessionBus());
    return versions;
}
