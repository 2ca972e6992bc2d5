#include "platform/PointPicker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

PointPicker::PointPicker(QScreen *screen)
{
    setScreen(screen ? screen : QGuiApplication::primaryScreen());
    setTitle(QStringLiteral("Marcar punto"));
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::CrossCursor);
}

void PointPicker::start()
{
    m_done = false;
    setGeometry(this->screen()->geometry());
    showFullScreen();
    requestActivate();
}

void PointPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0, 0, 0, 96));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(font.pointSize() * 3 / 2);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Haga clic en el punto que quiere agregar.\n"
                                    "Escape para no agregar ninguno."));
}

void PointPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_done || event->button() != Qt::LeftButton)
        return;
    // The layer covers its screen, so a point on it is that point of the screen.
    const QPoint point = screen()->geometry().topLeft() + event->position().toPoint();
    finish();
    emit picked(point);
}

void PointPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_done) {
        finish();
        emit cancelled();
    }
}

bool PointPicker::event(QEvent *event)
{
    if (event->type() == QEvent::Close && !m_done) {
        m_done = true;
        emit cancelled();
    }
    return QRasterWindow::event(event);
}

void PointPicker::finish()
{
    m_done = true;
    close();
}
