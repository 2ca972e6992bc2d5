/*
 * Fetches a window's title as a QString, asking for the EWMH name first and the older ICCCM one
 * second, and copies the text out before the reply behind it is freed.
 */
#include "platform/x11/XcbWindowText.h"

#include "platform/x11/XcbSession.h"

#include <xcb/xcb_icccm.h>

namespace XcbWindowText {

QString title(XcbSession &session, xcb_window_t window)
{
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (xcb_ewmh_get_wm_name_reply(session.ewmh(), xcb_ewmh_get_wm_name(session.ewmh(), window),
                                   &name, nullptr)) {
        // The string carries a length and need not end in a zero byte. A successful reply settles
        // the title, even if the text is empty.
        const QString text = QString::fromUtf8(name.strings, qsizetype(name.strings_len));
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        return text;
    }
    xcb_icccm_get_text_property_reply_t legacy;
    if (!xcb_icccm_get_wm_name_reply(session.connection(),
                                     xcb_icccm_get_wm_name(session.connection(), window), &legacy,
                                     nullptr))
        return {};
    // The bytes are copied with their length, for the same reason as above.
    const QByteArray bytes(legacy.name, qsizetype(legacy.name_len));
    // WM_NAME is Latin-1 as STRING; UTF8_STRING is also seen in the wild.
    const QString text = legacy.encoding == session.atom("UTF8_STRING")
                             ? QString::fromUtf8(bytes)
                             : QString::fromLatin1(bytes);
    xcb_icccm_get_text_property_reply_wipe(&legacy);
    return text;
}

} // namespace XcbWindowText
