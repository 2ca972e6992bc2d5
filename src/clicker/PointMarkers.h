#pragma once

#include <QList>
#include <QPoint>
#include <QRasterWindow>
#include <QRegion>

// The script's points on the screen: a ring round each point with its number beside it. One
// shaped window above every other, which the window manager does not manage, that takes no
// focus and lets every click through to what lies under it.
class PointMarkers : public QRasterWindow
{
public:
    struct Point
    {
        int number = 0; ///< 1-based, as the player counts
        QPoint screen;
    };
    static constexpr int maxShown = 1000; ///< a longer script shows its first points

    PointMarkers();

    /// Whether this session lets a window be placed at screen points.
    static bool available();
    /// Shows a marker at each point; an empty list hides them.
    void showPoints(const QList<Point> &points);
    /// The screen area a point's marker takes.
    static QRegion markerShape(const Point &point);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Point> m_points;
};
