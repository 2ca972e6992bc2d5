#pragma once

#include <QObject>

#include <memory>

// System-wide hot keys for one window: each registered key is grabbed for the whole desktop
// and its presses arrive as activated(id), whichever window has the focus.
class GlobalHotKeys : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~GlobalHotKeys() override = default;

    /// Grabs `key` with `modifiers` under `id`; false when the key is taken or there is no X11.
    virtual bool registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key) = 0;
    /// Releases the key registered under `id`; nothing happens for an unknown id.
    virtual void unregisterHotKey(int id) = 0;

signals:
    void activated(int id);
};

/// The desktop's hot keys (X11; without X11 every registration fails).
std::unique_ptr<GlobalHotKeys> createGlobalHotKeys(QObject *parent = nullptr);
