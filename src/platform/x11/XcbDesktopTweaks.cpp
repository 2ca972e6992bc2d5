/*
 * Reads and sets the X keyboard's bell volume, and maps or unmaps the windows that declare
 * themselves the desktop. Changes go out as checked requests, so a refusal by the server reaches
 * the caller as false. Nothing is remembered between calls; the desktop windows are looked up
 * afresh each time.
 */
#include "platform/x11/XcbDesktopTweaks.h"

#include "platform/x11/XcbProperty.h"
#include "platform/x11/XcbSession.h"

#include <QList>

#include <algorithm>

int XcbDesktopTweaks::bellVolume() const
{
    auto control = xcbReply(m_session.connection(), xcb_get_keyboard_control_reply,
                            xcb_get_keyboard_control(m_session.connection()));
    // -1 lies outside the range of 0 to 100, so it cannot be taken for a volume.
    return control ? control->bell_percent : -1;
}

bool XcbDesktopTweaks::setBellVolume(int percent)
{
    // X itself reads -1 as a return to the default volume. Here it is refused, so passing on a
    // failed bellVolume() changes nothing.
    if (percent < 0 || percent > 100)
        return false;
    const uint32_t value = uint32_t(percent);
    return m_session.succeeded(
        xcb_change_keyboard_control_checked(m_session.connection(), XCB_KB_BELL_PERCENT, &value));
}

bool XcbDesktopTweaks::setDesktopIconsVisible(bool visible)
{
    xcb_connection_t *connection = m_session.connection();
    xcb_ewmh_connection_t *ewmh = m_session.ewmh();
    // A hidden desktop window is no longer managed, so it is looked for in the tree itself: on
    // the root or one level down inside a window manager's frame.
    QList<xcb_window_t> candidates;
    auto top =
        xcbReply(connection, xcb_query_tree_reply, xcb_query_tree(connection, m_session.root()));
    if (!top)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(top.get());
    for (int i = 0; i < xcb_query_tree_children_length(top.get()); ++i) {
        candidates << children[i];
        auto inner =
            xcbReply(connection, xcb_query_tree_reply, xcb_query_tree(connection, children[i]));
        // The child stays a candidate even if its own children cannot be listed, for instance
        // because it has just gone.
        if (!inner)
            continue;
        const xcb_window_t *grandchildren = xcb_query_tree_children(inner.get());
        candidates.append(QList<xcb_window_t>(
            grandchildren, grandchildren + xcb_query_tree_children_length(inner.get())));
    }

    int found = 0;
    bool allDone = true;
    for (xcb_window_t window : std::as_const(candidates)) {
        const QList<quint32> types =
            XcbProperty::values(connection, window, ewmh->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM);
        if (!types.contains(ewmh->_NET_WM_WINDOW_TYPE_DESKTOP))
            continue;
        ++found;
        // The request is made even after an earlier one has failed, so each desktop window gets
        // its turn.
        allDone &= m_session.succeeded(visible ? xcb_map_window_checked(connection, window)
                                               : xcb_unmap_window_checked(connection, window));
    }
    xcb_flush(connection);
    return found > 0 && allDone;
}
