/*
 * Frames a rectangle of the screen in red with a masked window. surround() works out the ring,
 * keeps it in m_ring and sets it as the window's mask; covers() tests points against that same
 * ring. paintEvent() can fill the whole window, since the mask leaves nothing but the ring to be
 * seen.
 */
#include "windows/WindowOutline.h"

#include <QPainter>
#include <QRegion>
#include <QVariant>

WindowOutline::WindowOutline()
{
    setObjectName(QStringLiteral("WindowOutline"));
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
             Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus);
    // Read by the xcb backend: showing the frame must not take the focus from anyone.
    setProperty("_q_showWithoutActivating", true);
}

void WindowOutline::surround(QRect outer, QRect keepClear)
{
    if (outer.isNull()) {
        hide();
        return;
    }
    const QRect frame = outer.adjusted(-thickness, -thickness, thickness, thickness);
    const QRect inside(QPoint(0, 0), frame.size());
    QRegion ring =
        QRegion(inside) - QRegion(inside.adjusted(thickness, thickness, -thickness, -thickness));
    // keepClear comes in screen coordinates and the ring counts from the frame's corner: with the
    // frame at (98, 48), screen point (100, 50) becomes (2, 2).
    if (!keepClear.isNull())
        ring -= QRegion(keepClear.translated(-frame.topLeft()));
    if (ring.isEmpty()) {
        hide();
        return;
    }
    if (frame != geometry())
        setGeometry(frame);
    if (ring != m_ring) {
        m_ring = ring;
        setMask(ring);
    }
    if (!isVisible())
        show();
    raise();
}

bool WindowOutline::covers(QPoint screen) const
{
    return isVisible() && m_ring.contains(screen - geometry().topLeft());
}

void WindowOutline::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRect(QPoint(0, 0), size()), QColor(255, 0, 0));
}
