/*
 * Lists the top-level windows of an X desktop and closes, moves, maximises, minimises, hides or
 * shows them. Depending on the command and on whether the window is managed, the work goes to the
 * window manager as a message or straight to the X server. Each command first makes sure that the
 * window exists, then sends its requests and flushes the connection. A true result means the
 * server accepted the requests, not that the window manager has acted on them.
 */
#include "platform/x11/XcbDesktopWindows.h"

#include "platform/x11/XcbProperty.h"
#include "platform/x11/XcbSession.h"
#include "platform/x11/XcbWindowText.h"

#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <array>

namespace {
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr uint32_t motifFunctionsFlag = 1;
// With the first bit set, the other bits name exceptions: 1 | 32 = 33 allows everything but close.
constexpr uint32_t motifAllFunctions = 1;
constexpr uint32_t motifCloseFunction = 32;
constexpr int motifFields = 5;
// How long a window manager may take to show a changed close command.
constexpr int closeCommandWaitMs = 300;
// The window manager's list of every window it manages: room for 65,536.
constexpr quint32 clientListBytes = 256 * 1024;

// The server lists children from the bottom up, hence the reversal. The list copies the ids,
// because the reply's memory is released on return.
QList<xcb_window_t> childrenTopmostFirst(xcb_connection_t *connection, xcb_window_t parent)
{
    auto tree = xcbReply(connection, xcb_query_tree_reply, xcb_query_tree(connection, parent));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    QList<xcb_window_t> list(children, children + xcb_query_tree_children_length(tree.get()));
    std::reverse(list.begin(), list.end());
    return list;
}
} // namespace

// The property runs from bottom to top. isManaged() relies on this list too, so a window missing
// from it is treated as unmanaged.
QList<xcb_window_t> XcbDesktopWindows::managedTopmostFirst() const
{
    QList<xcb_window_t> list = XcbProperty::values(m_session.connection(), m_session.root(),
                                                   m_session.ewmh()->_NET_CLIENT_LIST_STACKING,
                                                   XCB_ATOM_WINDOW, clientListBytes);
    std::reverse(list.begin(), list.end());
    return list;
}

QList<DesktopWindows::TopLevel> XcbDesktopWindows::topLevelWindows() const
{
    xcb_connection_t *connection = m_session.connection();
    // The managed windows in their stacking order, then what sits directly on the root: windows
    // without a window manager, and windows hidden (withdrawn) by their program or by us.
    QList<xcb_window_t> windows = managedTopmostFirst();
    // Under a reparenting window manager the root's children include its frames. They join the
    // list as windows of their own, but after the managed ones, so a search by title meets the
    // program's window first.
    for (xcb_window_t child : childrenTopmostFirst(connection, m_session.root())) {
        if (!windows.contains(child))
            windows << child;
    }
    // The requests all go out before the first reply is read, which saves a round trip per window.
    // cookies[i] belongs to windows[i], so the two lists must keep the same order.
    QList<xcb_get_window_attributes_cookie_t> cookies;
    for (xcb_window_t window : std::as_const(windows))
        cookies << xcb_get_window_attributes(connection, window);
    QList<TopLevel> result;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        auto attributes = xcbReply(connection, xcb_get_window_attributes_reply, cookies[i]);
        if (!attributes)
            continue; // gone meanwhile
        result.append({windows[i], XcbWindowText::title(m_session, windows[i]),
                       attributes->map_state == XCB_MAP_STATE_VIEWABLE});
    }
    return result;
}

// The match is exact and case-sensitive, and hidden windows count. Among equal titles the topmost
// managed window wins. 0 means none; the commands turn it down through exists().
WindowId XcbDesktopWindows::findByTitle(const QString &title) const
{
    for (const TopLevel &window : topLevelWindows()) {
        if (window.title == title)
            return window.id;
    }
    return 0;
}

bool XcbDesktopWindows::isManaged(xcb_window_t window) const
{
    return managedTopmostFirst().contains(window);
}

// Only a snapshot: the window may go right after it, and the checked requests that follow then
// report the failure.
bool XcbDesktopWindows::exists(xcb_window_t window) const
{
    return window != 0 &&
           xcbReply(m_session.connection(), xcb_get_window_attributes_reply,
                    xcb_get_window_attributes(m_session.connection(), window)) != nullptr;
}

// The argument is evaluated before the call, so a request written inside flushed(...) is already
// queued when the flush happens. The result passes through unchanged, and the flush takes place
// after a failure too.
bool XcbDesktopWindows::flushed(bool sent) const
{
    xcb_flush(m_session.connection());
    return sent;
}

bool XcbDesktopWindows::requestClose(WindowId window)
{
    if (!exists(window))
        return false;
    xcb_connection_t *connection = m_session.connection();
    const xcb_atom_t deleteWindow = m_session.atom("WM_DELETE_WINDOW");
    // A program that lists WM_DELETE_WINDOW closes the window itself and may first ask about
    // unsaved work.
    const bool polite =
        XcbProperty::values(connection, window, m_session.ewmh()->WM_PROTOCOLS, XCB_ATOM_ATOM)
            .contains(deleteWindow);
    if (!polite) {
        // No close protocol: the window manager decides how to end it.
        return flushed(m_session.succeeded(xcb_ewmh_request_close_window(
            m_session.ewmh(), 0, window, XCB_CURRENT_TIME, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER)));
    }
    // Sent and not waited for: a program that does not answer blocks nothing here.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_session.ewmh()->WM_PROTOCOLS;
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events that client has selected.
    return flushed(m_session.succeeded(xcb_send_event_checked(
        connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message))));
}

bool XcbDesktopWindows::move(WindowId window, QPoint topLeft)
{
    if (!exists(window))
        return false;
    // The flags passed below name only x and y, so the two zeros for width and height are ignored
    // and the size stays as it is.
    if (isManaged(window) && m_session.wmSupports(m_session.ewmh()->_NET_MOVERESIZE_WINDOW)) {
        // North-west gravity: the point is the frame's outer corner.
        return flushed(m_session.succeeded(xcb_ewmh_request_moveresize_window(
            m_session.ewmh(), 0, window, XCB_GRAVITY_NORTH_WEST, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
            xcb_ewmh_moveresize_window_opt_flags_t(XCB_EWMH_MOVERESIZE_WINDOW_X |
                                                   XCB_EWMH_MOVERESIZE_WINDOW_Y),
            uint32_t(topLeft.x()), uint32_t(topLeft.y()), 0, 0)));
    }
    // Coordinates may be negative on a desktop with several monitors. The cast keeps their bits
    // and the server reads them as signed: -10 goes out as 0xFFFFFFF6 and arrives as -10.
    const std::array<uint32_t, 2> position{uint32_t(topLeft.x()), uint32_t(topLeft.y())};
    return flushed(m_session.succeeded(
        xcb_configure_window_checked(m_session.connection(), window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position.data())));
}

// Does not flush; callers wrap it in flushed(). The source type marks the request as the user's
// own wish, as from a pager, and not as one of the window's program.
bool XcbDesktopWindows::activate(xcb_window_t window)
{
    return m_session.succeeded(xcb_ewmh_request_change_active_window(
        m_session.ewmh(), 0, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
        XCB_WINDOW_NONE));
}

bool XcbDesktopWindows::maximise(WindowId window)
{
    if (!exists(window))
        return false;
    xcb_ewmh_connection_t *ewmh = m_session.ewmh();
    // The window manager reads _NET_WM_STATE when a window is mapped. After that the property is
    // the manager's to change, so a managed window needs the request further down instead.
    if (!isManaged(window)) {
        // A withdrawn window states its wishes before it is mapped.
        const std::array<xcb_atom_t, 2> state{ewmh->_NET_WM_STATE_MAXIMIZED_VERT,
                                              ewmh->_NET_WM_STATE_MAXIMIZED_HORZ};
        const bool stated = m_session.succeeded(xcb_ewmh_set_wm_state_checked(
            ewmh, window, uint32_t(state.size()), const_cast<xcb_atom_t *>(state.data())));
        // Mapped only once the state is in place; otherwise the window would appear at its normal
        // size.
        return flushed(stated &&
                       m_session.succeeded(xcb_map_window_checked(m_session.connection(), window)));
    }
    // One message can carry two states, so both directions change together.
    const bool sent = m_session.succeeded(xcb_ewmh_request_change_wm_state(
        ewmh, 0, window, XCB_EWMH_WM_STATE_ADD, ewmh->_NET_WM_STATE_MAXIMIZED_VERT,
        ewmh->_NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER));
    return flushed(sent && activate(window));
}

// Iconifying is the window manager's work, so the message goes to the root with the substructure
// mask that managers listen on. Without a manager the event can still be accepted while nothing
// happens.
bool XcbDesktopWindows::minimise(WindowId window)
{
    if (!exists(window))
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_session.atom("WM_CHANGE_STATE");
    message.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    return flushed(m_session.succeeded(xcb_send_event_checked(
        m_session.connection(), 0, m_session.root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&message))));
}

bool XcbDesktopWindows::hide(WindowId window)
{
    if (!exists(window))
        return false;
    xcb_connection_t *connection = m_session.connection();
    const bool unmapped = m_session.succeeded(xcb_unmap_window_checked(connection, window));
    // The synthetic UnmapNotify tells a reparenting window manager the window is withdrawn.
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = m_session.root();
    notice.window = window;
    // An iconified window is already unmapped, so unmapping it again produces no real event; this
    // one still announces the withdrawal. It goes out unchecked and does not affect the result.
    xcb_send_event(connection, 0, m_session.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notice));
    return flushed(unmapped);
}

bool XcbDesktopWindows::show(WindowId window)
{
    if (!exists(window))
        return false;
    xcb_connection_t *connection = m_session.connection();
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    // Mapping comes first: the window manager takes charge of a withdrawn window when it is
    // mapped, and only then can it activate it. The raise that follows is unchecked, so only the
    // mapping and the activation decide the result.
    const bool mapped = m_session.succeeded(xcb_map_window_checked(connection, window));
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    return flushed(mapped && activate(window));
}

// Changes only the functions part of the hints and writes the rest back. Hints of {2, 0, 0, 0, 0}
// become {3, 33, 0, 0, 0} when close is disabled, and {2, 0, 0, 0, 0} again when it is enabled.
bool XcbDesktopWindows::setCloseCommand(WindowId window, bool enabled)
{
    if (!exists(window))
        return false;
    xcb_connection_t *connection = m_session.connection();
    const xcb_atom_t hintsAtom = m_session.atom("_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return false;
    // Keep what the program itself asked for (decorations, input mode).
    std::array<uint32_t, motifFields> hints{};
    if (const std::optional<XcbProperty::Value> current =
            XcbProperty::read(connection, window, hintsAtom, hintsAtom, 4 * motifFields)) {
        const QList<quint32> fields = XcbProperty::values(*current);
        // The property may hold fewer fields than five, in which case the missing ones stay 0.
        std::copy_n(fields.cbegin(), std::min<qsizetype>(fields.size(), motifFields),
                    hints.begin());
    }
    if (enabled) {
        hints[0] &= ~motifFunctionsFlag;
        hints[1] = 0;
    } else {
        hints[0] |= motifFunctionsFlag;
        hints[1] = motifAllFunctions | motifCloseFunction; // all functions but close
    }
    // Without flags no field has a meaning, so the property is removed: all-zero hints become {1,
    // 33, 0, 0, 0} when disabled and disappear when enabled again.
    const bool set = flushed(
        hints[0] == 0
            ? m_session.succeeded(xcb_delete_property_checked(connection, window, hintsAtom))
            : m_session.succeeded(xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE,
                                                              window, hintsAtom, hintsAtom, 32,
                                                              motifFields, hints.data())));
    // The window manager answers through the actions it lists; one that keeps the close
    // command costs this wait, bounded, so the caller can say so.
    const QDeadlineTimer deadline(closeCommandWaitMs);
    // An unknown answer counts as the wanted one and ends the wait at once, since an unmanaged
    // window or a manager without the action list would never confirm. The result stays `set` even
    // when the time runs out; closeCommandOffered() tells what the manager made of it.
    while (set && closeCommandOffered(window).value_or(enabled) != enabled &&
           !deadline.hasExpired())
        QThread::msleep(10);
    return set;
}

std::optional<bool> XcbDesktopWindows::closeCommandOffered(WindowId window) const
{
    xcb_ewmh_connection_t *ewmh = m_session.ewmh();
    if (!isManaged(window) || !m_session.wmSupports(ewmh->_NET_WM_ALLOWED_ACTIONS))
        return std::nullopt;
    const std::optional<XcbProperty::Value> actions =
        XcbProperty::read(m_session.connection(), window, ewmh->_NET_WM_ALLOWED_ACTIONS,
                          XCB_ATOM_ATOM, XcbProperty::listBytes);
    // A managed window without the property is unknown as well, which callers must keep apart from
    // false, a list that lacks close.
    if (!actions)
        return std::nullopt;
    return XcbProperty::values(*actions).contains(ewmh->_NET_WM_ACTION_CLOSE);
}
