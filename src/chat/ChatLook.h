#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The chat window's colours.
namespace ChatLook {
inline const QColor navy(0, 0, 128);
inline const QColor maroon(128, 0, 0);
inline const QColor accent(37, 53, 94);
inline const QColor panelBlue(57, 82, 147);

/// Paints `widget`'s background in `colour`.
inline void fill(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace ChatLook
