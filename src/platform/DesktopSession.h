#pragma once

#include <QString>
#include <QStringList>

// The session the suite runs in, read once at start, and for each desktop service how this
// session offers it or, in Spanish, what it withholds and what the user can do.
namespace DesktopSession {

enum class Kind {
    X11,      ///< an X11 session
    XWayland, ///< on X11 through XWayland inside a Wayland session: only X11 windows are reached
    Wayland,  ///< a native Wayland client
    None,     ///< no desktop (the offscreen platform, a failed connection)
};

enum class Service {
    HotKeys,
    Input,           ///< clicks, pointer moves, typed keys
    PointerPosition, ///< where the pointer is, anywhere on the screen
    OtherWindows,    ///< other programs' windows: their fields, the list, what can be asked of them
    PixelColour,     ///< the colour shown at a point
    SelectedText,    ///< the text a click selected in another program
    DesktopSwitches, ///< the warning beep's volume and the desktop's icons
};

Kind kind();

/// Whether the session's portal frontend offers the service (only asked inside Wayland).
bool portalOffers(Service service);

/// How this session offers the service ("X11", "XWayland (:0)"); empty when it does not.
QString offeredBy(Service service);
/// What this session withholds from the service and what the user can do; empty when nothing.
QString notice(Service service);

/// For a report: the session, then one line per service with how it is offered or why not.
QStringList report();

} // namespace DesktopSession
