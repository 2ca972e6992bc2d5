/*
 * Adjusts fixed geometries to the text widths the current font needs.
 */
#include "mail/TextFit.h"

#include <QWidget>

#include <algorithm>

namespace TextFit {

int widenRow(std::initializer_list<QWidget *> row)
{
    int moved = 0;
    for (QWidget *control : row) {
        // A control 100 wide that needs 130 grows by 30, so its neighbour at x = 110 moves to 140;
        // one with room to spare grows by 0.
        const int grown = std::max(0, control->sizeHint().width() - control->width());
        control->setGeometry(control->x() + moved, control->y(), control->width() + grown,
                             control->height());
        moved += grown;
    }
    return moved;
}

void widen(std::initializer_list<QWidget *> controls, int dx)
{
    for (QWidget *control : controls)
        control->resize(control->width() + dx, control->height());
}

void shift(std::initializer_list<QWidget *> controls, int dx)
{
    for (QWidget *control : controls)
        control->move(control->x() + dx, control->y());
}

} // namespace TextFit
