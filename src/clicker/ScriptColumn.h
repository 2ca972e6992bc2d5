#pragma once

#include <QListWidget>

// One column of the click script. Rows can be dragged; a column that accepts drops takes them
// only from itself and reports the row under the drop point. A right click keeps the selection.
class ScriptColumn : public QListWidget
{
    Q_OBJECT

public:
    ScriptColumn(const QString &name, bool acceptsDrops, QWidget *parent);

    /// The row a drop at `point` (viewport coordinates) lands on: the row there, or the row
    /// count below the last row.
    int dropRowAt(QPoint point) const;

signals:
    void droppedAt(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
