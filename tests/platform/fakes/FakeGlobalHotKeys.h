#pragma once

#include "platform/GlobalHotKeys.h"

#include <QMap>
#include <QSet>

// Hot keys for tests: records what is registered and fires activated(id) on request.
class FakeGlobalHotKeys : public GlobalHotKeys
{
public:
    struct Key
    {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        friend bool operator==(const Key &, const Key &) = default;
    };

    using GlobalHotKeys::GlobalHotKeys;

    bool registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key) override
    {
        ++registrations;
        if (refused.contains(id))
            return false;
        registered.insert(id, {modifiers, key});
        return true;
    }
    void unregisterHotKey(int id) override
    {
        ++releases;
        registered.remove(id);
    }

    bool isRegistered(int id) const { return registered.contains(id); }
    /// Delivers a press as the desktop would: only for a registered id.
    bool press(int id)
    {
        if (!registered.contains(id))
            return false;
        emit activated(id);
        return true;
    }

    QMap<int, Key> registered;
    QSet<int> refused; ///< ids whose registration fails, as for a key taken by another program
    int registrations = 0;
    int releases = 0;
};
