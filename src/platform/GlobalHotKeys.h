#pragma once

#include "platform/SessionNotice.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

// System-wide hot keys for one window: each registered key is grabbed for the whole desktop
// and its presses arrive as activated(id), whichever window has the focus.
class GlobalHotKeys : public QObject, public SessionNotice
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~GlobalHotKeys() override = default;

    /// Grabs `key` with `modifiers` under `id`; false when the key is taken or the session
    /// offers no hot keys (sessionNotice() then says why).
    virtual bool registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key) = 0;
    /// Releases the key registered under `id`; nothing happens for an unknown id.
    virtual void unregisterHotKey(int id) = 0;

    /// What the key does, in Spanish, for desktops that list the keys they hand out.
    void setDescription(int id, const QString &text) { m_descriptions.insert(id, text); }
    QString description(int id) const { return m_descriptions.value(id); }
    /// The keys that trigger `id` as the desktop reports them (it may let the user choose
    /// others); empty when they are the ones registered.
    virtual QString trigger(int) const { return {}; }

signals:
    void activated(int id);

private:
    QHash<int, QString> m_descriptions;
};

/// The session's hot keys (X11, XWayland; elsewhere every registration fails).
std::unique_ptr<GlobalHotKeys> createGlobalHotKeys(QObject *parent = nullptr);
