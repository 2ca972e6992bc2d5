#include "mail/SpanningHeader.h"

SpanningHeader::SpanningHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{}

void SpanningHeader::paintSection(QPainter *painter, const QRect &rect, int) const
{
    // Every section paints the first one whole, so a repaint of any part shows the heading.
    const int left = sectionViewportPosition(0);
    QHeaderView::paintSection(
        painter, QRect(left, rect.top(), viewport()->width() - left, rect.height()), 0);
}
