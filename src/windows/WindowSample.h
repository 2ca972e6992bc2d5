#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

#include <optional>

class WindowProbe;

// What the inspector shows of the window under the cursor, field by field.
struct WindowSample
{
    QString handle, title, className, colour;
    QColor swatch;
    QString screenX, screenY, windowX, windowY, width, height;

    /// Describes the window under `cursor`; the title is cut to 254 and the class to 255
    /// characters, a missing class reads "No encontrada".
    static WindowSample take(const WindowProbe &probe, QPoint cursor);
    /// The colour as its name in the suite's colour table, else "$" + eight hexadecimal digits
    /// of the value with red in the lowest byte; an unreadable pixel is "$FFFFFFFF".
    static QString colourText(std::optional<QRgb> pixel);
};
