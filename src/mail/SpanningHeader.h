#pragma once

#include <QHeaderView>

// A list heading that reads across every column: the first section's text over the whole
// width, for a list whose one heading names all its columns.
class SpanningHeader : public QHeaderView
{
public:
    explicit SpanningHeader(QWidget *parent);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
