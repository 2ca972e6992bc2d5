/*
 * Shows numbered rings over screen points in one frameless window that takes neither input nor
 * focus. Showing a list stores it, fits the window to the united marker shapes and masks away the
 * rest; painting then walks the same stored list. Points stay in screen coordinates, so mask and
 * painting each subtract the window's origin.
 */
#include "clicker/PointMarkers.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int ring = 7; // outer radius; the point itself shows through its middle
constexpr int ringWidth = 2;

QFont numberFont()
{
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// Shared by mask and painting, so the number is never clipped. For a point at (100, 200) the tag
// starts at (106, 179), its last row touching the ring's top row, 193.
QRect tagRect(const PointMarkers::Point &point)
{
    const QFontMetrics metrics(numberFont());
    const int textWidth = metrics.horizontalAdvance(QString::number(point.number));
    return QRect(point.screen + QPoint(ring - 1, -ring - 14), QSize(textWidth + 6, 15));
}

} // namespace

PointMarkers::PointMarkers()
{
    setObjectName(QStringLiteral("PointMarkers"));
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
             Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus);
    // Read by the xcb backend: showing the markers must not take the focus from anyone.
    setProperty("_q_showWithoutActivating", true);
}

bool PointMarkers::available()
{
    // Elsewhere (a Wayland compositor) a window cannot be put at a point of the screen.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
}

QRegion PointMarkers::markerShape(const Point &point)
{
    const QRect outer(point.screen - QPoint(ring, ring), QSize(2 * ring + 1, 2 * ring + 1));
    const QRect inner = outer.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
    return QRegion(outer, QRegion::Ellipse).subtracted(QRegion(inner, QRegion::Ellipse)) +
           QRegion(tagRect(point));
}

void PointMarkers::showPoints(const QList<Point> &points)
{
    m_points = points.mid(0, maxShown);
    if (m_points.isEmpty()) {
        hide();
        return;
    }
    QRegion shape;
    for (const Point &point : m_points)
        shape += markerShape(point);
    const QRect area = shape.boundingRect();
    setGeometry(area);
    // A mask is in window coordinates, hence the shift by the window's corner.
    setMask(shape.translated(-area.topLeft()));
    if (!isVisible())
        show();
    raise();
    // Asked for explicitly, since new points may leave the geometry unchanged.
    requestUpdate();
    update();
}

void PointMarkers::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint origin = geometry().topLeft();
    painter.setFont(numberFont());
    for (const Point &point : m_points) {
        const QPoint centre = point.screen - origin;
        painter.setPen(QPen(QColor(200, 0, 0), ringWidth));
        painter.setBrush(Qt::NoBrush);
        // Radius 6 with a pen 2 wide covers 5 to 7 from the centre, the band the mask leaves open.
        painter.drawEllipse(centre, ring - 1, ring - 1);
        const QRect tag = tagRect(point).translated(-origin);
        painter.fillRect(tag, QColor(200, 0, 0));
        painter.setPen(Qt::white);
        painter.drawText(tag, Qt::AlignCenter, QString::number(point.number));
    }
}
