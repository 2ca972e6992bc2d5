#pragma once

class QWidget;

namespace ScreenCentre {
/// Moves the window to the middle of its screen's available area.
void place(QWidget &window);
} // namespace ScreenCentre
