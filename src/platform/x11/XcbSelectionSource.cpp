/*
 * Reads the text of the X primary selection asynchronously and tells whether the owner's window
 * lies under a point. A read creates a requestor window and a timer, then asks the owner for the
 * text through convert. The answer comes in later through nativeEventFilter and answered, which
 * may ask once more for an older format, and takeText decodes it. Answer and time-out both end in
 * finish, which closes the read and hands over the result. m_requests, keyed by requestor window,
 * ties these steps together.
 */
#include "platform/x11/XcbSelectionSource.h"

#include "platform/x11/XcbSession.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
// Far more than the few hundred characters anyone reads of a field.
constexpr uint32_t longestTextIn32BitUnits = 1024;
} // namespace

XcbSelectionSource::XcbSelectionSource(XcbSession &session)
    : m_session(session), m_property(session.atom("KVX_SELECTION")),
      m_utf8(session.atom("UTF8_STRING")), m_incr(session.atom("INCR"))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbSelectionSource::~XcbSelectionSource()
{
    // Once the application is closing down, Qt's X connection may be gone, so nothing more is sent
    // over it.
    if (QCoreApplication::closingDown())
        return;
    if (auto *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    // Reads still waiting lose their windows here, and their done is not called.
    for (auto request = m_requests.cbegin(); request != m_requests.cend(); ++request)
        xcb_destroy_window(m_session.connection(), request.key());
    xcb_flush(m_session.connection());
}

bool XcbSelectionSource::ownerHolds(QPoint point)
{
    xcb_connection_t *connection = m_session.connection();
    auto owner = xcbReply(connection, xcb_get_selection_owner_reply,
                          xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return false;
    // Down from the root through every window that contains the point.
    xcb_window_t window = m_session.root();
    for (int depth = 0; depth < 64; ++depth) {
        auto inside = xcbReply(connection, xcb_translate_coordinates_reply,
                               xcb_translate_coordinates(connection, m_session.root(), window,
                                                         int16_t(point.x()), int16_t(point.y())));
        if (!inside || inside->child == XCB_WINDOW_NONE)
            return false;
        window = inside->child;
        if (window == owner->owner)
            return true;
    }
    return false;
}

void XcbSelectionSource::read(int limitMilliseconds, SelectionText::Done done)
{
    // Without the property atom or a requestor window there is nothing to wait for, so done runs
    // before read returns.
    if (m_property == XCB_ATOM_NONE) {
        done(std::nullopt);
        return;
    }
    xcb_connection_t *connection = m_session.connection();
    const xcb_window_t requestor = xcb_generate_id(connection);
    const xcb_void_cookie_t created = xcb_create_window_checked(
        connection, XCB_COPY_FROM_PARENT, requestor, m_session.root(), -1, -1, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (!m_session.succeeded(created)) {
        done(std::nullopt);
        return;
    }
    auto *limit = new QTimer(this);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, requestor] { finish(requestor, std::nullopt); });
    // The entry goes in before the request is sent: convert writes its target there, and the event
    // filter ignores answers for requestors it does not find.
    m_requests.insert(requestor, {m_utf8, std::move(done), limit});
    limit->start(limitMilliseconds);
    convert(requestor, m_utf8 != XCB_ATOM_NONE ? m_utf8 : xcb_atom_t(XCB_ATOM_STRING));
}

void XcbSelectionSource::convert(xcb_window_t requestor, xcb_atom_t target)
{
    m_requests[requestor].target = target;
    xcb_convert_selection(m_session.connection(), requestor, XCB_ATOM_PRIMARY, target, m_property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_session.connection());
}

bool XcbSelectionSource::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client through SendEvent, as a selection owner's
    // answer is; without the mask such answers would not match.
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
        return false;
    const auto &notify = *reinterpret_cast<const xcb_selection_notify_event_t *>(event);
    if (!m_requests.contains(notify.requestor))
        return false;
    answered(notify);
    return true;
}

void XcbSelectionSource::answered(const xcb_selection_notify_event_t &event)
{
    if (event.property != XCB_ATOM_NONE) {
        finish(event.requestor, takeText(event.requestor, event.property));
        return;
    }
    // Older programs offer only Latin-1 text.
    if (m_requests.value(event.requestor).target != XCB_ATOM_STRING) {
        convert(event.requestor, XCB_ATOM_STRING);
        return;
    }
    finish(event.requestor, std::nullopt);
}

std::optional<QString> XcbSelectionSource::takeText(xcb_window_t requestor, xcb_atom_t property)
{
    xcb_connection_t *connection = m_session.connection();
    // Reads at most 1024 units of 4 bytes, that is 4096 bytes. A text of 5000 bytes leaves
    // bytes_after at 904 and is rejected, not cut short.
    auto reply = xcbReply(connection, xcb_get_property_reply,
                          xcb_get_property(connection, 1, requestor, property,
                                           XCB_GET_PROPERTY_TYPE_ANY, 0, longestTextIn32BitUnits));
    // A text too long for one property comes in pieces (INCR): no field holds so much.
    if (!reply || reply->format != 8 || reply->type == m_incr || reply->bytes_after > 0)
        return std::nullopt;
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    if (reply->type == XCB_ATOM_STRING)
        return QString::fromLatin1(bytes, length);
    if (reply->type == m_utf8)
        return QString::fromUtf8(bytes, length);
    return std::nullopt;
}

void XcbSelectionSource::finish(xcb_window_t requestor, const std::optional<QString> &text)
{
    const auto found = m_requests.constFind(requestor);
    if (found == m_requests.constEnd())
        return;
    // Copied because erase destroys the entry. The entry is gone before done runs, so done may
    // start a new read, and a late answer finds nothing to finish.
    const Request request = *found;
    m_requests.erase(found);
    // Deleted later, because finish may be running inside this timer's own timeout signal.
    request.limit->deleteLater();
    xcb_destroy_window(m_session.connection(), requestor);
    xcb_flush(m_session.connection());
    request.done(text);
}
