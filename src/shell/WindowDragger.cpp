/*
 * Moves a window by its watched widgets. A left press is first offered to the platform; only if
 * that declines does the filter store the grab point and move the window itself on each mouse
 * move, until a button is released.
 */
#include "shell/WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void WindowDragger::watch(QWidget *handle)
{
    handle->setCursor(Qt::SizeAllCursor);
    handle->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWidget *>(watched);
    if (!handle)
        return false;
    QWidget *window = handle->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        QWindow *native = window->windowHandle();
        if (native && native->startSystemMove())
            return true;
        m_following = true;
        // Pressing at (510, 310) with the frame at (500, 300) stores (10, 10); a later mouse at
        // (600, 400) then puts the frame at (590, 390).
        m_grab = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_following)
            return false;
        window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_grab);
        return true;
    case QEvent::MouseButtonRelease:
        m_following = false;
        return false;
    default:
        return false;
    }
}
