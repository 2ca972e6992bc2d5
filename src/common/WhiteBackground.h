#pragma once

class QWidget;

namespace WhiteBackground {
/// The suite's windows and panels are drawn on white, whatever the desktop's colours.
void paint(QWidget &widget);
} // namespace WhiteBackground
