#include "chat/ChatParticipantPane.h"

#include "common/ControlNames.h"

#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

ChatParticipantPane ChatParticipantPane::build(QWidget *window)
{
    ChatParticipantPane pane;
    pane.Panel2 = named(new QFrame(window), QStringLiteral("Panel2"));
    pane.Panel2->setFixedWidth(87);
    auto *column = new QVBoxLayout(pane.Panel2);
    column->setContentsMargins(0, 0, 0, 0);
    QListWidget *list = named(new QListWidget(pane.Panel2), QStringLiteral("conectaus"));
    pane.conectaus = list;
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(list);
    pane.PopupMenu2 = named(new QMenu(window), QStringLiteral("PopupMenu2"));
    QMenu *control = pane.PopupMenu2->addMenu(QStringLiteral("Control"));
    pane.expel = control->addAction(QStringLiteral("Expulsar"));
    pane.expel->setObjectName(QStringLiteral("Expulsar"));
    QObject::connect(list, &QWidget::customContextMenuRequested, pane.PopupMenu2,
                     [list, menu = pane.PopupMenu2](const QPoint &at) {
                         menu->popup(list->viewport()->mapToGlobal(at));
                     });
    return pane;
}
