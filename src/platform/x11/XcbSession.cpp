/*
 * Hands out one shared X session: current borrows Qt's connection, beside opens a separate one
 * under Wayland. Either is returned only once its EWMH atoms are loaded, and both belong to the
 * application object. The remaining methods ask the server and wait for its answer, except for
 * atoms already in the cache.
 */
#include "platform/x11/XcbSession.h"

#include "platform/x11/XcbProperty.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xtest.h>

XcbSession *XcbSession::current()
{
    // QPointer turns null when the application deletes the session, so no dangling pointer is
    // returned.
    static QPointer<XcbSession> session;
    if (session)
        return session;
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || xcb_connection_has_error(x11->connection()))
        return nullptr;
    // Parented to the application: it goes when the connection goes.
    session = new XcbSession(qGuiApp, x11->connection(), false);
    // The pointer is null again after the delete, so a later call makes a fresh attempt. Qt's
    // connection stays open because the session does not own it.
    if (!session->m_ewmhReady) {
        delete session;
        return nullptr;
    }
    return session;
}

XcbSession *XcbSession::beside()
{
    static QPointer<XcbSession> session;
    static bool tried = false;
    if (session || tried)
        return session;
    // Set before the checks, so a failed attempt is not repeated on later calls.
    tried = true;
    // Only a Wayland client has X11 windows beside it; offscreen there is no desktop at all.
    if (!qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and that object must be released too.
        xcb_disconnect(connection);
        return nullptr;
    }
    session = new XcbSession(qGuiApp, connection, true);
    if (!session->m_ewmhReady) {
        delete session;
        return nullptr;
    }
    // Errors of requests nobody checks still arrive as events: drop them as they come.
    auto *events =
        new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, session);
    QObject::connect(events, &QSocketNotifier::activated, session, [connection] {
        // One wake-up can stand for several events, so the queue is emptied; the caller owns each
        // event.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            free(event);
    });
    return session;
}

XcbSession::XcbSession(QObject *application, xcb_connection_t *connection, bool owned)
    : QObject(application), m_connection(connection), m_owned(owned)
{
    m_screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, xcb_ewmh_init_atoms(connection, &m_ewmh),
                                              nullptr) != 0;
    // This reply belongs to XCB's cache and must not be freed.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
    m_xtest = xtest && xtest->present;
}

XcbSession::~XcbSession()
{
    if (m_ewmhReady)
        xcb_ewmh_connection_wipe(&m_ewmh);
    if (m_owned)
        xcb_disconnect(m_connection);
}

xcb_atom_t XcbSession::atom(const char *name)
{
    const QByteArray key(name);
    if (auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    auto reply = xcbReply(m_connection, xcb_intern_atom_reply,
                          xcb_intern_atom(m_connection, 0, uint16_t(key.size()), name));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A failed lookup is not cached, so the next call asks again.
    if (atom != XCB_ATOM_NONE)
        m_atoms.insert(key, atom);
    return atom;
}

bool XcbSession::wmSupports(xcb_atom_t feature)
{
    // Room for every feature a window manager could name.
    constexpr quint32 supportedBytes = 64 * 1024;
    return XcbProperty::values(m_connection, root(), m_ewmh._NET_SUPPORTED, XCB_ATOM_ATOM,
                               supportedBytes)
        .contains(feature);
}

// Needs the cookie of a checked request; the error of an unchecked one goes to the event queue
// instead.
bool XcbSession::succeeded(xcb_void_cookie_t cookie) const
{
    xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
    free(error);
    return error == nullptr;
}

void XcbSession::sync() const
{
    // The focus itself is of no interest: the server handles a connection's requests in order, so
    // this reply proves that the earlier ones are done.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}
