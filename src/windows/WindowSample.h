#pragma once

#include "platform/WindowProbe.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// What the inspector shows of the window under the cursor, field by field.
struct WindowSample
{
    WindowId window = 0; ///< the deepest window under the cursor
    WindowId client = 0; ///< the program's window it belongs to; 0 when none
    QRect outer;
    std::optional<QRgb> pixel;

    QString handle, title, className, colour;
    QColor swatch;
    QString screenX, screenY, windowX, windowY, width, height;

    /// Describes the window under `cursor`; a toolkit's inner window without a title or class
    /// shows those of its client window. The title is cut to 254 and the class to 255
    /// characters, a missing class reads "No encontrada".
    static WindowSample take(const WindowProbe &probe, QPoint cursor);
    /// The colour as its name in the suite's colour table, else "$" + eight hexadecimal digits
    /// of the value with red in the lowest byte; an unreadable pixel is "$FFFFFFFF".
    static QString colourText(std::optional<QRgb> pixel);
};
