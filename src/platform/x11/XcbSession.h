#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <memory>
#include <optional>

// Qt's own X connection and what every X11 service needs of it. Hot-key presses arrive on
// the connection Qt reads, so the services share it instead of opening their own.
class XcbSession : public QObject
{
public:
    /// The session of the running application; nullptr when it does not run on X11.
    static XcbSession *current();
    /// A connection of our own to the X server of $DISPLAY (XWayland) for a native Wayland
    /// client; nullptr when there is none. Nothing reads its
    /// events: it serves requests that wait for their reply.
    static XcbSession *beside();
    ~XcbSession() override;

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_screen->root; }
    const xcb_screen_t &screen() const { return *m_screen; }
    xcb_ewmh_connection_t *ewmh() { return &m_ewmh; }
    bool hasXTest() const { return m_xtest; }

    /// The atom of that name, interned once; XCB_ATOM_NONE when the server refused.
    xcb_atom_t atom(const char *name);
    /// Whether the window manager announces the EWMH `feature` in _NET_SUPPORTED.
    bool wmSupports(xcb_atom_t feature);

    /// True when the request succeeded; the error, if any, is consumed.
    bool succeeded(xcb_void_cookie_t cookie) const;
    /// Sends what is queued and waits until the server has handled it.
    void sync() const;

private:
    XcbSession(QObject *application, xcb_connection_t *connection, bool owned);

    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    bool m_ewmhReady = false;
    bool m_xtest = false;
    bool m_owned = false; ///< ours to close
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

// Frees an XCB reply when it goes out of scope.
struct XcbFree
{
    void operator()(void *reply) const { free(reply); }
};
template <typename Reply> using XcbReply = std::unique_ptr<Reply, XcbFree>;

/// Reads the reply of `cookie` through `replyFunction`, dropping any error.
template <typename ReplyFunction, typename Cookie>
auto xcbReply(xcb_connection_t *connection, ReplyFunction replyFunction, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    auto *reply = replyFunction(connection, cookie, &error);
    free(error);
    return XcbReply<std::remove_pointer_t<decltype(reply)>>(reply);
}
