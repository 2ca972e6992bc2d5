#pragma once

#include "platform/SessionNotice.h"

#include "platform/WindowProbe.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <memory>
#include <optional>

// The desktop's top-level windows of every program, and what can be asked of them. Requests
// never wait for the target: a window that does not answer blocks nothing.
class DesktopWindows : public SessionNotice
{
public:
    struct TopLevel
    {
        WindowId id = 0;
        QString title;
        bool visible = false;
    };

    virtual ~DesktopWindows() = default;

    /// The top-level windows from the topmost down; empty without a desktop.
    virtual QList<TopLevel> topLevelWindows() const = 0;
    /// The topmost top-level window with exactly this title; 0 when none.
    virtual WindowId findByTitle(const QString &title) const = 0;

    /// Asks the window to close as its close button does; false when the request was not sent.
    virtual bool requestClose(WindowId window) = 0;
    /// Moves the outer top-left corner to the screen point, keeping the size.
    virtual bool move(WindowId window, QPoint topLeft) = 0;
    /// Shows the window maximised and activates it.
    virtual bool maximise(WindowId window) = 0;
    virtual bool minimise(WindowId window) = 0;
    virtual bool hide(WindowId window) = 0;
    /// Shows the window in its size and place, raises and activates it.
    virtual bool show(WindowId window) = 0;
    /// Removes (false) or restores (true) the window's close command and close button, and
    /// waits a moment for the window manager to take it up.
    virtual bool setCloseCommand(WindowId window, bool enabled) = 0;
    /// Whether the window manager offers the window's close command now; nullopt when it does
    /// not say.
    virtual std::optional<bool> closeCommandOffered(WindowId) const { return std::nullopt; }
};

/// The desktop's windows (X11; without it the list is empty and every request fails).
std::unique_ptr<DesktopWindows> createDesktopWindows();
