/*
 * A list that drags single rows within itself but leaves the reordering to its owner. The drag
 * handlers let in only a drag that began in this list, and the drop is then passed on as a row
 * number through droppedAt.
 */
#include "clicker/ScriptColumn.h"

#include "common/ControlNames.h"

#include <QDropEvent>
#include <QMouseEvent>

ScriptColumn::ScriptColumn(const QString &name, bool acceptsDrops, QWidget *parent)
    : QListWidget(parent)
{
    named(this, name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(acceptsDrops);
    setDragDropMode(acceptsDrops ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFrameShape(QFrame::Box);
}

int ScriptColumn::dropRowAt(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : count();
}

void ScriptColumn::mousePressEvent(QMouseEvent *event)
{
    // The base class would select the row under the pointer. Swallowing the press keeps the
    // earlier selection, which the menu's delete acts on; the context menu request comes as a
    // separate event.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void ScriptColumn::dragEnterEvent(QDragEnterEvent *event)
{
    // source() is null for a drag from another application, so that is refused too.
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ScriptColumn::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ScriptColumn::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The window moves the whole entry in every column, so the view must not move its own row.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit droppedAt(dropRowAt(event->position().toPoint()));
}
