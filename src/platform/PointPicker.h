#pragma once

#include <QPoint>
#include <QRasterWindow>

// A layer over the whole screen on which the user clicks the point to record, for desktops
// that do not tell where the pointer is (Wayland). It works on every compositor: the click
// lands on our own window. Escape, or the layer losing the screen, cancels.
class PointPicker : public QRasterWindow
{
    Q_OBJECT

public:
    /// Over `screen` (the primary one when null).
    explicit PointPicker(QScreen *screen = nullptr);

    /// Shows the layer; picked() or cancelled() follows once, and the layer closes.
    void start();

signals:
    void picked(QPoint screenPoint);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void finish();
    bool m_done = false;
};
