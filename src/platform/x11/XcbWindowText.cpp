/*
 * Turns the title and class properties of a window into strings, picking the decoding from the
 * property's type for the title.
 */
#include "platform/x11/XcbWindowText.h"

#include "platform/x11/XcbProperty.h"
#include "platform/x11/XcbSession.h"

namespace XcbWindowText {

QString title(XcbSession &session, xcb_window_t window)
{
    xcb_connection_t *connection = session.connection();
    const xcb_atom_t utf8 = session.atom("UTF8_STRING");
    // A present but empty _NET_WM_NAME still wins; WM_NAME is asked only when this one cannot be
    // read as UTF8_STRING text.
    if (std::optional<QByteArray> name =
            XcbProperty::text(connection, window, session.atom("_NET_WM_NAME"), utf8))
        return QString::fromUtf8(*name);
    xcb_atom_t encoding = XCB_ATOM_NONE;
    const std::optional<QByteArray> legacy =
        XcbProperty::text(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, &encoding);
    if (!legacy)
        return {};
    // WM_NAME is Latin-1 as STRING; UTF8_STRING is also seen in the wild.
    return encoding == utf8 ? QString::fromUtf8(*legacy) : QString::fromLatin1(*legacy);
}

QString className(XcbSession &session, xcb_window_t window)
{
    // Instance name, NUL, class name, NUL.
    const std::optional<QByteArray> hint =
        XcbProperty::text(session.connection(), window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!hint)
        return {};
    // For "xterm", NUL, "XTerm", NUL the split is at 5, and the name ends before the second NUL.
    const qsizetype split = hint->indexOf('\0');
    if (split < 0)
        return {};
    QByteArray name = hint->mid(split + 1);
    // The closing NUL may be absent, for instance when the read limit cut it off.
    if (const qsizetype end = name.indexOf('\0'); end >= 0)
        name.truncate(end);
    return QString::fromLocal8Bit(name);
}

} // namespace XcbWindowText
