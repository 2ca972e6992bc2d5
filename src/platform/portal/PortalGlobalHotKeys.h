#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QHash>
#include <QVariantMap>

// Hot keys through the desktop's GlobalShortcuts portal. The desktop asks the user and may
// let them choose other keys; trigger() says what the desktop reports. A session binds its
// keys once, so a key not bound yet opens a new session for the whole set; a released key
// stays bound and its presses are ignored until it is registered again.
class PortalGlobalHotKeys : public GlobalHotKeys
{
    Q_OBJECT

public:
    /// `limitMilliseconds`: the longest wait for each answer of the portal (a dialog included).
    explicit PortalGlobalHotKeys(const QDBusConnection &bus, QObject *parent = nullptr,
                                 int limitMilliseconds = 60000);
    ~PortalGlobalHotKeys() override;

    bool registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key) override;
    void unregisterHotKey(int id) override;
    QString trigger(int id) const override { return m_triggers.value(id); }

    /// The shortcut as the portal writes a preferred trigger ("CTRL+x"); empty for a key it
    /// cannot name.
    static QString portalTrigger(Qt::KeyboardModifiers modifiers, Qt::Key key);

private slots:
    void activatedByPortal(const QDBusMessage &message);

private:
    struct Key
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        friend bool operator==(const Key &, const Key &) = default;
    };

    bool bind(const QHash<int, Key> &keys);
    void closeSession();

    QDBusConnection m_bus;
    int m_limit;
    QString m_session;
    QHash<int, Key> m_bound; ///< every key of the session
    QHash<int, QString> m_triggers;
    QHash<int, bool> m_active; ///< registered, not released
    bool m_binding = false;
    QHash<int, Key> m_pending; ///< the set being bound
};
