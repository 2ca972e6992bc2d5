/*
 * Answers questions about what is on the X screen: the window at a point, its geometry, texts and
 * process, and the colour of a pixel. windowAt yields the innermost window, and clientWindow
 * climbs from such a window to the one the window manager handles. Each answer is asked from the
 * server at the time of the call. A window may vanish between two requests, so replies are checked
 * before use.
 */
#include "platform/x11/XcbWindowProbe.h"

#include "platform/x11/XcbProperty.h"
#include "platform/x11/XcbSession.h"
#include "platform/x11/XcbWindowText.h"

#include <QSysInfo>

#include <bit>

namespace {
// Deeper than any real window tree; a loop in a hostile tree ends here.
constexpr int maximumDepth = 64;
} // namespace

WindowId XcbWindowProbe::windowAt(QPoint screen) const
{
    xcb_connection_t *connection = m_session.connection();
    xcb_window_t window = m_session.root();
    // Down the tree: at each level the mapped child that contains the point, topmost first.
    for (;;) {
        // The point is given in root coordinates at every level; only the window whose child is
        // sought changes.
        auto step = xcbReply(connection, xcb_translate_coordinates_reply,
                             xcb_translate_coordinates(connection, m_session.root(), window,
                                                       int16_t(screen.x()), int16_t(screen.y())));
        // Over the bare desktop this returns the root window itself. A failed reply ends the
        // descent at the last window found.
        if (!step || step->child == XCB_WINDOW_NONE)
            return window;
        window = step->child;
    }
}

QString XcbWindowProbe::title(WindowId window) const
{
    return XcbWindowText::title(m_session, window);
}

QString XcbWindowProbe::className(WindowId window) const
{
    return XcbWindowText::className(m_session, window);
}

QRect XcbWindowProbe::outerRect(WindowId window) const
{
    xcb_connection_t *connection = m_session.connection();
    auto geometry =
        xcbReply(connection, xcb_get_geometry_reply, xcb_get_geometry(connection, window));
    // Translates the window's own (0, 0), which lies inside the border; the border is subtracted
    // below.
    auto origin = xcbReply(connection, xcb_translate_coordinates_reply,
                           xcb_translate_coordinates(connection, window, m_session.root(), 0, 0));
    if (!geometry || !origin)
        return {};
    const int border = geometry->border_width;
    // An origin of (100, 50), a size of 200 x 100 and a border of 1 give a corner at (99, 49) and
    // a size of 202 x 102.
    QRect outer(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                geometry->height + 2 * border);
    // A managed window's frame belongs to its outer rectangle.
    // Left, right, top, bottom.
    const QList<quint32> frame = XcbProperty::values(
        connection, window, m_session.ewmh()->_NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 16);
    // Extents of 4, 4, 24, 4 move that corner to (95, 25) and grow the size to 210 x 130. Without
    // exactly four values the rectangle stays as it is.
    if (frame.size() == 4)
        outer.adjust(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
    return outer;
}

std::optional<QRgb> XcbWindowProbe::pixel(QPoint screen) const
{
    xcb_connection_t *connection = m_session.connection();
    const xcb_screen_t &root = m_session.screen();
    // The server answers a request reaching outside the root window with an error, so such points
    // are turned away first.
    if (screen.x() < 0 || screen.y() < 0 || screen.x() >= root.width_in_pixels ||
        screen.y() >= root.height_in_pixels)
        return std::nullopt;
    auto image = xcbReply(connection, xcb_get_image_reply,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root.root,
                                        int16_t(screen.x()), int16_t(screen.y()), 1, 1, ~0u));
    if (!image)
        return std::nullopt;

    const xcb_visualtype_t *visual = nullptr;
    // The root visual holds the colour masks needed below. The break leaves only the inner loop;
    // the test of visual ends the outer one.
    for (auto depths = xcb_screen_allowed_depths_iterator(&root); depths.rem && !visual;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == root.root_visual) {
                visual = visuals.data;
                break;
            }
        }
    }
    const int length = xcb_get_image_data_length(image.get());
    // The bytes are gathered in 32 bits, and the masks describe separate channels only for a
    // true-colour visual.
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || length <= 0 || length > 4)
        return std::nullopt;

    const uint8_t *data = xcb_get_image_data(image.get());
    const bool bigEndian = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    uint32_t value = 0;
    for (int i = 0; i < length; ++i) {
        // In least-significant-first order the bytes 33 22 11 00 become 0x00112233.
        const int shift = bigEndian ? 8 * (length - 1 - i) : 8 * i;
        value |= uint32_t(data[i]) << shift;
    }
    const auto channel = [value](uint32_t mask) {
        // A zero mask would make the shift 32 bits wide and the divisor zero.
        if (mask == 0)
            return 0;
        const uint32_t raw = (value & mask) >> std::countr_zero(mask);
        const uint32_t top = mask >> std::countr_zero(mask);
        // Scales to 0..255 whatever the width of the channel: with mask 0xF800, raw 31 of 31 gives
        // 255 and raw 16 gives 131.
        return int(raw * 255 / top);
    };
    return qRgb(channel(visual->red_mask), channel(visual->green_mask), channel(visual->blue_mask));
}

WindowId XcbWindowProbe::clientWindow(WindowId window) const
{
    xcb_connection_t *connection = m_session.connection();
    const xcb_atom_t wmState = m_session.atom("WM_STATE");
    if (wmState == XCB_ATOM_NONE)
        return 0;
    // The window manager marks the windows it manages with WM_STATE; a toolkit's inner
    // windows sit below the one marked.
    for (int depth = 0; depth < maximumDepth && window != 0 && window != m_session.root();
         ++depth) {
        // Asks for zero bytes, because the type in the reply already tells whether the property
        // exists.
        auto state = xcbReply(connection, xcb_get_property_reply,
                              xcb_get_property(connection, 0, window, wmState, XCB_ATOM_ANY, 0, 0));
        if (!state)
            return 0; // gone
        if (state->type != XCB_ATOM_NONE)
            return window;
        auto tree = xcbReply(connection, xcb_query_tree_reply, xcb_query_tree(connection, window));
        if (!tree)
            return 0;
        window = tree->parent;
    }
    // Reached from the root itself, from a window with no marked ancestor, or at the depth limit.
    return 0;
}

std::optional<qint64> XcbWindowProbe::processId(WindowId window) const
{
    xcb_connection_t *connection = m_session.connection();
    // A process id means something only on the machine it was announced on.
    const std::optional<QByteArray> host =
        XcbProperty::text(connection, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_ANY);
    // Without a host name the id cannot be tied to this machine, so it is not reported.
    if (!host || host->isEmpty() || *host != QSysInfo::machineHostName().toLocal8Bit())
        return std::nullopt;
    const QList<quint32> pid = XcbProperty::values(
        connection, window, m_session.ewmh()->_NET_WM_PID, XCB_ATOM_CARDINAL, 4);
    if (pid.size() != 1 || pid[0] == 0)
        return std::nullopt;
    return qint64(pid[0]);
}
