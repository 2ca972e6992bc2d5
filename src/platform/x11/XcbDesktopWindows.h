/*
 * Declares the window service for X11; the session reference is its only state, so the window
 * manager's list is read again whenever it is needed.
 */
#pragma once

#include "platform/DesktopWindows.h"

#include <xcb/xcb.h>

class XcbSession;

// Other programs' top-level windows, through the window manager's EWMH and ICCCM requests.
class XcbDesktopWindows : public DesktopWindows
{
public:
    explicit XcbDesktopWindows(XcbSession &session) : m_session(session) {}

    QList<TopLevel> topLevelWindows() const override;
    WindowId findByTitle(const QString &title) const override;
    bool requestClose(WindowId window) override;
    bool move(WindowId window, QPoint topLeft) override;
    bool maximise(WindowId window) override;
    bool minimise(WindowId window) override;
    bool hide(WindowId window) override;
    bool show(WindowId window) override;
    bool setCloseCommand(WindowId window, bool enabled) override;
    // No value when the window is not managed or the window manager does not tell.
    std::optional<bool> closeCommandOffered(WindowId window) const override;

private:
    /// The windows the window manager manages, topmost first.
    QList<xcb_window_t> managedTopmostFirst() const;
    bool isManaged(xcb_window_t window) const;
    bool exists(xcb_window_t window) const;
    // Does not flush; callers pass the result through flushed().
    bool activate(xcb_window_t window);
    bool flushed(bool sent) const;

    // Not owned; the session must outlive this object.
    XcbSession &m_session;
};
