#pragma once

#include <QPoint>

// The steps that slide a window into a corner: down by 60 and right by 50 pixels a tick, a
// step past the corner being put right at the next tick.
namespace CornerSlide {
/// Where the window's top-left goes next on its way from `current` to `target`.
QPoint step(QPoint current, QPoint target);
} // namespace CornerSlide
