/*
 * Keeps one table per session of the keys grabbed on the root window and turns their key events
 * into pressed(). A key is asked for once per lock combination and enters the table only when all
 * of them are granted; releasing it undoes the same set. Incoming events pass through Qt's native
 * event filter, where they are matched against the table with the lock bits masked out. The table
 * holds plain owner pointers, so an owner has to call releaseAll() before it is destroyed.
 */
#include "platform/x11/XcbHotKeyGrabs.h"

#include "platform/x11/XcbKeys.h"
#include "platform/x11/XcbSession.h"

#include <QCoreApplication>

XcbHotKeyGrabs &XcbHotKeyGrabs::of(XcbSession &session)
{
    // The session's child list serves as the registry: the object is found there or created as a
    // child, and the session deletes it.
    if (auto *grabs = session.findChild<XcbHotKeyGrabs *>(QString(), Qt::FindDirectChildrenOnly))
        return *grabs;
    return *new XcbHotKeyGrabs(session);
}

XcbHotKeyGrabs::XcbHotKeyGrabs(XcbSession &session)
    : QObject(&session), m_session(session), m_numLock(XcbKeys::numLockMask(session.connection()))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbHotKeyGrabs::~XcbHotKeyGrabs()
{
    // At the end of the program Qt has closed its X connection before the application's
    // children go, and the server dropped the grabs with it.
    if (QCoreApplication::closingDown())
        return;
    if (auto *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    for (const Grab &grab : std::as_const(m_grabs))
        ungrab(grab);
    xcb_flush(m_session.connection());
}

QList<uint16_t> XcbHotKeyGrabs::lockVariants() const
{
    QList<uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    // With NumLock on Mod2 the variants are 0, 2, 16 and 18; with NumLock unmapped they are 0 and
    // 2. The second test avoids duplicates when NumLock shares the Lock modifier.
    if (m_numLock != 0 && m_numLock != XCB_MOD_MASK_LOCK)
        variants << m_numLock << uint16_t(m_numLock | XCB_MOD_MASK_LOCK);
    return variants;
}

// `modifiers` may hold only the four bits that nativeEventFilter() compares; a key grabbed with
// any other would never match its events.
bool XcbHotKeyGrabs::grab(QObject *owner, int id, xcb_keycode_t keycode, uint16_t modifiers)
{
    // The server lets one client grab the same key twice, so a clash between two owners has to be
    // caught here. Repeating a grab that is already held succeeds without a request.
    for (const Grab &held : std::as_const(m_grabs)) {
        if (held.keycode == keycode && held.modifiers == modifiers)
            return held.owner == owner && held.id == id;
    }
    // An id holds one key at a time. The old key goes before the new one is tried, so after a
    // refusal the id holds none.
    release(owner, id);

    // Checked requests: a key another program holds comes back as BadAccess on its cookie, and
    // the grabs that did succeed are undone so no half-grabbed key stays behind.
    xcb_connection_t *connection = m_session.connection();
    const QList<uint16_t> variants = lockVariants();
    QList<xcb_void_cookie_t> cookies;
    for (uint16_t lock : variants) {
        cookies << xcb_grab_key_checked(connection, 1, m_session.root(), modifiers | lock, keycode,
                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    QList<uint16_t> granted;
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        if (m_session.succeeded(cookies[i]))
            granted << variants[i];
    }
    if (granted.size() != variants.size()) {
        for (uint16_t lock : std::as_const(granted))
            xcb_ungrab_key(connection, keycode, m_session.root(), modifiers | lock);
        xcb_flush(connection);
        return false;
    }
    m_grabs.append({owner, id, keycode, modifiers});
    return true;
}

// Only queues the requests; the callers flush or sync.
void XcbHotKeyGrabs::ungrab(const Grab &grab)
{
    for (uint16_t lock : lockVariants())
        xcb_ungrab_key(m_session.connection(), grab.keycode, m_session.root(),
                       grab.modifiers | lock);
}

void XcbHotKeyGrabs::release(QObject *owner, int id)
{
    for (qsizetype i = 0; i < m_grabs.size(); ++i) {
        if (m_grabs[i].owner == owner && m_grabs[i].id == id) {
            ungrab(m_grabs[i]);
            m_grabs.removeAt(i);
            m_session.sync();
            return;
        }
    }
}

void XcbHotKeyGrabs::releaseAll(QObject *owner)
{
    // Runs backwards because removeAt() moves the later entries down.
    for (qsizetype i = m_grabs.size() - 1; i >= 0; --i) {
        if (m_grabs[i].owner == owner) {
            ungrab(m_grabs[i]);
            m_grabs.removeAt(i);
        }
    }
    xcb_flush(m_session.connection());
}

bool XcbHotKeyGrabs::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events made by SendEvent and is not part of the type.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    if (key->event != m_session.root())
        return false;
    // Drops the lock and button bits. Control+Alt with CapsLock and NumLock on arrives as 4 + 8 +
    // 2 + 16 = 30 and is reduced to 12, the value in the table.
    constexpr uint16_t relevant =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    const uint16_t modifiers = key->state & relevant;
    for (const Grab &grab : std::as_const(m_grabs)) {
        if (grab.keycode == key->detail && grab.modifiers == modifiers) {
            // Delivered from the event loop, not from inside Qt's event dispatch: the owner
            // may open a modal dialog.
            if (type == XCB_KEY_PRESS)
                QMetaObject::invokeMethod(
                    this, [this, owner = grab.owner, id = grab.id] { emit pressed(owner, id); },
                    Qt::QueuedConnection);
            // The release is consumed as well, without a signal, since Qt never saw the press that
            // belongs to it.
            return true;
        }
    }
    return false;
}
