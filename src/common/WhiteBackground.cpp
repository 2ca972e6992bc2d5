/*
 * Gives a widget a white background through its own palette.
 */
#include "common/WhiteBackground.h"

#include <QPalette>
#include <QWidget>

namespace WhiteBackground {

void paint(QWidget &widget)
{
    QPalette white = widget.palette();
    white.setColor(QPalette::Window, Qt::white);
    widget.setPalette(white);
    // Without this a child widget would not paint the colour.
    widget.setAutoFillBackground(true);
}

} // namespace WhiteBackground
