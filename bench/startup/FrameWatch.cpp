/*
 * Talks to the X server over one xcb connection, opened in the constructor and shared by the
 * methods that follow. The caller's order matters: reset() empties the event queue,
 * waitForMainWindow() then picks a window out of the map events, and waitForImage() compares that
 * window's pixels with an expected image. Both waits poll and sleep by turns, and give up when the
 * caller's clock passes the limit or `running` turns false. Replies are fetched synchronously, so
 * every query costs a round trip to the server.
 */
#include "FrameWatch.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The sleep between two looks, and so the grain of the measured time: a frame can be up to about
// 0.2 ms old, plus the round trips, before it is noticed.
constexpr int PollMicroseconds = 200;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb hands out replies from malloc that the caller must free. A null reply is fine here, since
// unique_ptr doesn't call its deleter for null.
template <typename T> Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

} // namespace

FrameWatch::FrameWatch(const QString &display)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // xcb_connect returns an object even when it fails, and that object still has to be
    // disconnected. m_connection stays null then, which is what isConnected() reports.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display name selects the screen: for ":5.1" screenNumber is 1, so one step leads to the
    // second root.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_pidAtom = atom("_NET_WM_PID");
    m_typeAtom = atom("_NET_WM_WINDOW_TYPE");
    m_normalAtom = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    m_dialogAtom = atom("_NET_WM_WINDOW_TYPE_DIALOG");

    // Map events of the root's direct children come to this connection. Without a window manager
    // to reparent them, top-level windows are such children.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // The pointer in a corner: over a window it would light a button up after the first frame.
    xcb_warp_pointer(connection, XCB_WINDOW_NONE, m_root, 0, 0, 0, 0, 0, 0);
    // xcb only buffers requests; this sends the event selection and the pointer move without
    // waiting for a later call.
    xcb_flush(connection);
}

FrameWatch::~FrameWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t FrameWatch::atom(const char *name) const
{
    // The 0 (only_if_exists) makes the server create an unknown name, so XCB_ATOM_NONE comes back
    // only when the request fails.
    auto reply = own(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void FrameWatch::reset()
{
    // A round trip first, so that every event of earlier programs has arrived.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Polling doesn't block, so the loop ends once the queue is empty. A map event left over here
    // could be taken for one of the next program.
    while (xcb_generic_event_t *stale = xcb_poll_for_event(m_connection))
        std::free(stale);
    // handle() accepts a window only while this is XCB_WINDOW_NONE; without clearing it, the next
    // wait would return the previous program's window.
    m_main = XCB_WINDOW_NONE;
}

std::optional<quint32> FrameWatch::cardinal(xcb_window_t window, xcb_atom_t property) const
{
    auto reply = own(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // Asks for one 32-bit item. A missing property, or one of another type, yields a reply with no
    // value bytes, hence the length check before reading.
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
}

bool FrameWatch::isMainWindow(xcb_window_t window) const
{
    auto reply = own(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_typeAtom, XCB_ATOM_ATOM, 0, 32),
        nullptr));
    if (!reply)
        return false;
    const auto *types = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: a window typed "dialog, normal" gives 8 / 4 = 2 atoms, both names
    // are found, and it is turned down.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    // Qt names a dialog "dialog, normal"; a plain window only "normal" (after KDE's own types).
    const auto named = [&](xcb_atom_t type) {
        return std::find(types, types + count, type) != types + count;
    };
    return named(m_normalAtom) && !named(m_dialogAtom);
}

void FrameWatch::handle(xcb_generic_event_t *event, qint64 pid)
{
    // The top bit marks events sent by another client, so it is masked off before comparing. Once
    // a main window is known, later maps are ignored and the first match stays.
    if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY || m_main != XCB_WINDOW_NONE)
        return;
    const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
    // A window without a PID gives an empty optional, which equals no number. The type is asked
    // for only after the PID matches, saving a round trip for other windows.
    if (cardinal(window, m_pidAtom) == quint32(pid) && isMainWindow(window))
        m_main = window;
}

std::optional<FrameWatch::Window>
FrameWatch::waitForMainWindow(qint64 pid, const QElapsedTimer &clock, int timeoutMs,
                              const std::function<bool()> &running)
{
    // The limit is measured on the caller's clock, so time spent before this call counts against
    // it.
    while (clock.elapsed() < timeoutMs && running()) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            handle(event, pid);
            std::free(event);
        }
        if (m_main != XCB_WINDOW_NONE) {
            auto geometry = own(xcb_get_geometry_reply(
                m_connection, xcb_get_geometry(m_connection, m_main), nullptr));
            // The window may be gone again since its map event; the search then ends without
            // trying another.
            if (!geometry)
                return std::nullopt;
            return Window{m_main, geometry->width, geometry->height};
        }
        QThread::usleep(PollMicroseconds);
    }
    return std::nullopt;
}

std::optional<double> FrameWatch::waitForImage(const Window &window, const QByteArray &expected,
                                               const QElapsedTimer &clock, int timeoutMs,
                                               const std::function<bool()> &running)
{
    // The middle row first: a whole image at every poll would keep the server from the program.
    const int middle = window.height / 2;
    const QByteArray expectedRow =
        expected.mid(qsizetype(4) * window.width * middle, qsizetype(4) * window.width);
    while (clock.elapsed() < timeoutMs && running()) {
        // The full image is fetched only after the row matches, and must match too, since a single
        // row can be right before the rest is painted. A failed fetch gives an empty array, which
        // just means another poll.
        if (image(window, middle, 1) == expectedRow && image(window) == expected)
            return double(clock.nsecsElapsed()) / 1e6;
        QThread::usleep(PollMicroseconds);
    }
    return std::nullopt;
}

QByteArray FrameWatch::image(const Window &window) const
{
    return image(window, 0, window.height);
}

QByteArray FrameWatch::image(const Window &window, int top, int rows) const
{
    auto reply = own(xcb_get_image_reply(m_connection,
                                         xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                       window.id, 0, int16_t(top),
                                                       uint16_t(window.width), uint16_t(rows), ~0u),
                                         nullptr));
    // Four bytes a pixel, so rows need no padding and the size is exact. waitForImage() relies on
    // this layout for its offset.
    const int size = 4 * window.width * rows;
    if (!reply || xcb_get_image_data_length(reply.get()) < size)
        return {}; // not viewable
    // Copies the pixels, because the reply that holds them is freed on return.
    return QByteArray(reinterpret_cast<const char *>(xcb_get_image_data(reply.get())), size);
}
