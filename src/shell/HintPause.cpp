/*
 * Shows widget hints itself with a long duration, in place of Qt's own display; other events pass
 * through.
 */
#include "shell/HintPause.h"

#include <QHelpEvent>
#include <QRect>
#include <QToolTip>
#include <QWidget>

bool HintPause::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // A control that set its own duration keeps it.
    if (!widget || widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
        return false;
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), widget->toolTip(), widget,
                       QRect(), Milliseconds);
    // Consumes the event, or QWidget would show the hint again with its default duration.
    return true;
}
