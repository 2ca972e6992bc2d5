/*
 * Steps each axis on its own, so one can arrive before the other.
 */
#include "citations/CornerSlide.h"

namespace CornerSlide {

namespace {

int towards(int current, int target, int stride)
{
    if (current == target)
        return current;
    // From 980 to 1000 by 50: 1030, then 1000.
    return current < target ? current + stride : target;
}

} // namespace

QPoint step(QPoint current, QPoint target)
{
    return {towards(current.x(), target.x(), 50), towards(current.y(), target.y(), 60)};
}

} // namespace CornerSlide
