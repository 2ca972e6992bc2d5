/*
 * Creates the X11 version of each platform service on a connection that can carry it. Hot keys,
 * tweaks, input and selection need XcbSession::current(); the pointer source, the window probe and
 * the window handling fall back to XcbSession::beside(). A null result means the service is not
 * available, so callers must test for it.
 */
#include "platform/x11/X11Backend.h"

#include "platform/PrimarySelectionText.h"
#include "platform/x11/XcbDesktopTweaks.h"
#include "platform/x11/XcbDesktopWindows.h"
#include "platform/x11/XcbGlobalHotKeys.h"
#include "platform/x11/XcbHotKeyGrabs.h"
#include "platform/x11/XcbSelectionSource.h"
#include "platform/x11/XcbSession.h"
#include "platform/x11/XcbSyntheticInput.h"
#include "platform/x11/XcbWindowProbe.h"

namespace X11Backend {

namespace {
// Reading and handling windows needs no events: XWayland's connection of our own serves too.
template <typename Service> std::unique_ptr<Service> onAnyConnection()
{
    XcbSession *session = XcbSession::current();
    if (!session)
        session = XcbSession::beside();
    return session ? std::make_unique<Service>(*session) : nullptr;
}
} // namespace

bool onQtConnection()
{
    return XcbSession::current() != nullptr;
}

bool hasXTest()
{
    XcbSession *session = XcbSession::current();
    return session && session->hasXTest();
}

QString secondDisplay()
{
    // A set $DISPLAY is not enough: its name is given only when beside() has a session to offer.
    return XcbSession::beside() ? qEnvironmentVariable("DISPLAY") : QString();
}

std::unique_ptr<GlobalHotKeys> hotKeys(QObject *parent)
{
    // Key presses arrive only on the connection Qt reads.
    if (XcbSession *session = XcbSession::current())
        return std::make_unique<XcbGlobalHotKeys>(XcbHotKeyGrabs::of(*session), parent);
    return nullptr;
}

std::unique_ptr<DesktopTweaks> tweaks()
{
    // The tweaks keep a reference to the session, which must outlive them.
    if (XcbSession *session = XcbSession::current())
        return std::make_unique<XcbDesktopTweaks>(*session);
    return nullptr;
}

std::unique_ptr<SyntheticInput> input()
{
    // hasXTest() is true only with a current session, so the dereference needs no test of its own.
    if (hasXTest())
        return std::make_unique<XcbSyntheticInput>(*XcbSession::current());
    return nullptr;
}

std::unique_ptr<SyntheticInput> pointer()
{
    // Unlike input(), this does not ask for XTest, as reading the position does not need it.
    return onAnyConnection<XcbSyntheticInput>();
}

std::unique_ptr<WindowProbe> probe()
{
    return onAnyConnection<XcbWindowProbe>();
}

std::unique_ptr<DesktopWindows> windows()
{
    return onAnyConnection<XcbDesktopWindows>();
}

std::unique_ptr<SelectionText> selection()
{
    // The answer to a selection request is an event, read only on Qt's connection.
    if (XcbSession *session = XcbSession::current())
        return std::make_unique<PrimarySelectionText>(
            std::make_unique<XcbSelectionSource>(*session));
    return nullptr;
}

} // namespace X11Backend
