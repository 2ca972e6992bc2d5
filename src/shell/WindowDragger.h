#pragma once

#include <QObject>
#include <QPoint>

// Lets a frameless window be dragged by the widgets it watches, through the window manager's
// move when it offers one, else by following the mouse.
class WindowDragger : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Makes `handle` a grip that moves its window.
    void watch(QWidget *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_following = false;
    QPoint m_grab; // cursor position relative to the window's top left
};
