#pragma once

#include <QRasterWindow>
#include <QRect>

// A thin frame just outside a window's outer rectangle, above every window: a shaped window the
// window manager does not manage, that takes no focus and lets every click through. A plain
// native window, not a widget, so assistive technology does not list it as one of the windows.
class WindowOutline : public QRasterWindow
{
public:
    static constexpr int thickness = 2;

    WindowOutline();

    /// Frames `outer` (screen coordinates), leaving out what lies on `keepClear` (the
    /// inspector's own window); a null rectangle hides the frame.
    void surround(QRect outer, QRect keepClear = QRect());
    /// Whether the frame as shown lies under the screen point.
    bool covers(QPoint screen) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRegion m_ring; ///< in the frame's own coordinates
};
