#pragma once

#include <QRect>
#include <QWidget>

// A thin frame just outside a window's outer rectangle, above every window: a shaped window the
// window manager does not manage, that takes no focus and lets every click through.
class WindowOutline : public QWidget
{
public:
    static constexpr int thickness = 2;

    WindowOutline();

    /// Frames `outer` (screen coordinates); a null rectangle hides the frame.
    void surround(QRect outer);
    /// Whether the frame as shown lies under the screen point.
    bool covers(QPoint screen) const;
};
