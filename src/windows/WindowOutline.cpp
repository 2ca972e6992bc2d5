/*
 * Draws a red frame around a given rectangle by masking the middle out of a filled window, and
 * tells whether a point lies on that frame.
 */
#include "windows/WindowOutline.h"

#include <QRegion>

WindowOutline::WindowOutline()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                           Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("WindowOutline"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(colours);
}

void WindowOutline::surround(QRect outer)
{
    if (outer.isNull()) {
        hide();
        return;
    }
    // Grows by 2 pixels on each side: an outer rectangle at (100, 100) of 200 x 100 gives a frame
    // at (98, 98) of 204 x 104.
    const QRect frame = outer.adjusted(-thickness, -thickness, thickness, thickness);
    if (frame != geometry()) {
        setGeometry(frame);
        // The mask is in the widget's own coordinates and depends on its size, so it is set after
        // the geometry.
        setMask(QRegion(rect()) -
                QRegion(rect().adjusted(thickness, thickness, -thickness, -thickness)));
    }
    show();
    raise();
}

// Points inside the opening do not count, as the framed window shows there.
bool WindowOutline::covers(QPoint screen) const
{
    const QRect frame = geometry();
    return isVisible() && frame.contains(screen) &&
           !frame.adjusted(thickness, thickness, -thickness, -thickness).contains(screen);
}
