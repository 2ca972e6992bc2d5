/*
 * Builds the platform services the application asks for, deciding at each call by whether
 * XcbSession::current() gives a session. XcbDesktopTweaks and XcbDesktopWindows keep a reference
 * to that session, so it has to outlive them. Without a session the caller still gets an object,
 * not null, and so needs no check of its own before using the service.
 */
#include "platform/Unavailable.h"
#include "platform/x11/XcbDesktopTweaks.h"
#include "platform/x11/XcbDesktopWindows.h"
#include "platform/x11/XcbGlobalHotKeys.h"
#include "platform/x11/XcbHotKeyGrabs.h"
#include "platform/x11/XcbSelectionSource.h"
#include "platform/x11/XcbSession.h"
#include "platform/x11/XcbSyntheticInput.h"
#include "platform/x11/XcbWindowProbe.h"

// Each service is the X11 one when the application runs on X11, else the one that reports
// itself unavailable.

std::unique_ptr<GlobalHotKeys> createGlobalHotKeys(QObject *parent)
{
    if (XcbSession *session = XcbSession::current())
        return std::make_unique<XcbGlobalHotKeys>(XcbHotKeyGrabs::of(*session), parent);
    return std::make_unique<Unavailable::HotKeys>(parent);
}

std::unique_ptr<DesktopTweaks> createDesktopTweaks()
{
    if (XcbSession *session = XcbSession::current())
        return std::make_unique<XcbDesktopTweaks>(*session);
    return std::make_unique<Unavailable::Tweaks>();
}

std::unique_ptr<SyntheticInput> createSyntheticInput()
{
    XcbSession *session = XcbSession::current();
    // A session alone is not enough here: hasXTest() must hold too, or the caller gets the
    // unavailable service even though the application runs on X11.
    if (session && session->hasXTest())
        return std::make_unique<XcbSyntheticInput>(*session);
    return std::make_unique<Unavailable::Input>();
}

std::unique_ptr<WindowProbe> createWindowProbe()
{
    if (XcbSession *session = XcbSession::current())
        return std::make_unique<XcbWindowProbe>(*session);
    return std::make_unique<Unavailable::Probe>();
}

std::unique_ptr<DesktopWindows> createDesktopWindows()
{
    if (XcbSession *session = XcbSession::current())
        return std::make_unique<XcbDesktopWindows>(*session);
    return std::make_unique<Unavailable::Windows>();
}

std::unique_ptr<SelectionText> createSelectionText()
{
    XcbSession *session = XcbSession::current();
    // The same class is built in both cases; without a session it receives a null source.
    return std::make_unique<PrimarySelectionText>(
        session ? std::make_unique<XcbSelectionSource>(*session) : nullptr);
}
