#pragma once

class QLabel;
class QStatusBar;
class QWidget;

// The status bar: the connection status and the lag.
struct ChatStatusBar
{
    QStatusBar *StatusBar1 = nullptr;
    QLabel *statusPanel = nullptr; // panel 0
    QLabel *lagPanel = nullptr;    // panel 1

    /// Makes the bar inside `window`.
    static ChatStatusBar build(QWidget *window);
};
