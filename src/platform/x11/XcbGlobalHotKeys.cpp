/*
 * Translates Qt hot keys into X keycodes and modifier masks and hands them to the shared grabs
 * with this object as owner, so an id need be unique only within one object.
 */
#include "platform/x11/XcbGlobalHotKeys.h"

#include "platform/x11/XcbHotKeyGrabs.h"
#include "platform/x11/XcbKeys.h"
#include "platform/x11/XcbSession.h"

XcbGlobalHotKeys::XcbGlobalHotKeys(XcbHotKeyGrabs &grabs, QObject *parent)
    : GlobalHotKeys(parent), m_grabs(&grabs)
{
    // The signal carries every owner's keys, so each object picks out its own.
    connect(&grabs, &XcbHotKeyGrabs::pressed, this, [this](QObject *owner, int id) {
        if (owner == this)
            emit activated(id);
    });
}

XcbGlobalHotKeys::~XcbGlobalHotKeys()
{
    // Null when the session has already deleted its grabs.
    if (m_grabs)
        m_grabs->releaseAll(this);
}

bool XcbGlobalHotKeys::registerHotKey(int id, Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    XcbSession *session = XcbSession::current();
    if (!m_grabs || !session)
        return false;
    const std::optional<xcb_keycode_t> keycode =
        XcbKeys::keycodeOf(session->connection(), XcbKeys::keysymOf(key));
    if (!keycode)
        return false;
    return m_grabs->grab(this, id, *keycode, XcbKeys::modifierMask(modifiers));
}

void XcbGlobalHotKeys::unregisterHotKey(int id)
{
    if (m_grabs)
        m_grabs->release(this, id);
}
