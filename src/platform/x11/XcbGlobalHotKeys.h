/*
 * Declares the hot-key service that works through the session's shared table of grabs.
 */
#pragma once

#include "platform/GlobalHotKeys.h"

#include <QPointer>

class XcbHotKeyGrabs;

// Hot keys grabbed on the X root window.
class XcbGlobalHotKeys : public GlobalHotKeys
{
public:
    XcbGlobalHotKeys(XcbHotKeyGrabs &grabs, QObject *parent);
    ~XcbGlobalHotKeys() override;

    bool registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key) override;
    void unregisterHotKey(int id) override;

private:
    // Not owned: the session may delete the grabs first, which sets this to null.
    QPointer<XcbHotKeyGrabs> m_grabs;
};
