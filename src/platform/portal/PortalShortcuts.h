#pragma once

#include "platform/portal/PortalRequest.h"

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// The GlobalShortcuts portal's list of shortcuts, a(sa{sv}), and what its failures mean.
namespace PortalShortcuts {

struct Shortcut
{
    QString id;
    QVariantMap properties;
};
using List = QList<Shortcut>;

void registerTypes();
/// A list from the portal, at most 64 entries with ids of at most 256 characters; anything
/// else in `value` gives an empty list.
List read(const QVariant &value);
/// In Spanish, for the tools: a refusal is the user's no; anything else the desktop's failure.
QString failure(const PortalRequest::Answer &answer);

} // namespace PortalShortcuts

Q_DECLARE_METATYPE(PortalShortcuts::Shortcut)

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcuts::Shortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcuts::Shortcut &shortcut);
