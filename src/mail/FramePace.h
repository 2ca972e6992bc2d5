#pragma once

#include <QElapsedTimer>

// Paces a long loop on the user-interface thread that hands control to the event loop: about
// once a frame is often enough for the window to follow and stay responsive, and rare enough
// that the loop does not pay for a repaint and a relayout per item.
class FramePace
{
public:
    static constexpr int FrameMs = 16;

    explicit FramePace(int intervalMs = FrameMs) : m_intervalMs(intervalMs) {}

    /// True on the first call and whenever the interval has passed since the last true.
    bool due();

private:
    int m_intervalMs;
    QElapsedTimer m_sinceDue;
};
