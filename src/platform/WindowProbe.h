#pragma once

#include "platform/SessionNotice.h"

#include <QRect>
#include <QRgb>
#include <QString>

#include <memory>
#include <optional>

/// A desktop window's handle (the X window id); 0 is none.
using WindowId = quint32;

// What can be read about any program's window under a screen point.
class WindowProbe : public SessionNotice
{
public:
    virtual ~WindowProbe() = default;

    /// The deepest window containing the screen point; 0 when there is none or no desktop.
    virtual WindowId windowAt(QPoint screen) const = 0;
    /// The window's title; empty when it has none or is gone.
    virtual QString title(WindowId window) const = 0;
    /// The class part of the window's class hint; empty when it has none.
    virtual QString className(WindowId window) const = 0;
    /// The outer rectangle in screen coordinates, frame included; null when it cannot be read.
    virtual QRect outerRect(WindowId window) const = 0;
    /// The colour shown at the screen point; nullopt when it cannot be read.
    virtual std::optional<QRgb> pixel(QPoint screen) const = 0;

    // Desktops that cannot tell these give nothing.
    /// The client window `window` belongs to: itself or the ancestor the window manager
    /// manages; 0 when there is none (the root, a frame, a window of no program).
    virtual WindowId clientWindow(WindowId) const { return 0; }
    /// The process id the window's program announced, only when it runs on this machine.
    virtual std::optional<qint64> processId(WindowId) const { return std::nullopt; }
};

/// The desktop's probe (X11; without it every read gives nothing).
std::unique_ptr<WindowProbe> createWindowProbe();
