/*
 * Stacks the participant list, the away checkbox and its minutes in one narrow column, and makes
 * the list's popup menu. The widgets belong to their Qt parents, so the returned struct holds
 * plain pointers and can be copied. Only the opening of the menu is connected here; the caller
 * connects the action and reads the away settings.
 */
#include "chat/ChatParticipantPane.h"

#include "common/ControlNames.h"

#include <QCheckBox>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

ChatParticipantPane ChatParticipantPane::build(QWidget *window)
{
    ChatParticipantPane pane;
    pane.Panel2 = named(new QFrame(window), QStringLiteral("Panel2"));
    pane.Panel2->setFixedWidth(87);
    auto *column = new QVBoxLayout(pane.Panel2);
    column->setContentsMargins(0, 0, 0, 0);
    QListWidget *list = spoken(named(new QListWidget(pane.Panel2), QStringLiteral("conectaus")),
                               QStringLiteral("Participantes"));
    pane.conectaus = list;
    // Qt then emits customContextMenuRequested instead of handling the right click itself.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(list);
    // Off unless the user asks for it: nobody is shown as away without having chosen to.
    const QString away = QStringLiteral("Mostrarte como ausente en la lista cuando no usas el "
                                        "teclado ni el ratón durante estos minutos");
    pane.ausente =
        named(new QCheckBox(QStringLiteral("Ausente"), pane.Panel2), QStringLiteral("ausente"));
    pane.ausente->setToolTip(away);
    // The same explanation as the tooltip, for screen readers.
    pane.ausente->setAccessibleDescription(away);
    pane.minutos = spoken(named(new QSpinBox(pane.Panel2), QStringLiteral("minutos")),
                          QStringLiteral("Minutos sin actividad hasta ausente"));
    // The minimum of 1 rules out an away time of zero; 240 is four hours.
    pane.minutos->setRange(1, 240);
    pane.minutos->setValue(10);
    pane.minutos->setSuffix(QStringLiteral(" min"));
    pane.minutos->setToolTip(away);
    column->addWidget(pane.ausente);
    column->addWidget(pane.minutos);
    pane.PopupMenu2 = named(new QMenu(window), QStringLiteral("PopupMenu2"));
    QMenu *control = pane.PopupMenu2->addMenu(QStringLiteral("Control"));
    pane.expel = control->addAction(QStringLiteral("Expulsar"));
    pane.expel->setObjectName(QStringLiteral("Expulsar"));
    QObject::connect(list, &QWidget::customContextMenuRequested, pane.PopupMenu2,
                     [list, menu = pane.PopupMenu2](const QPoint &at) {
                         // For a scroll area the position comes in viewport coordinates, so it is
                         // mapped from there. No item is looked up, so the menu opens over empty
                         // space too.
                         menu->popup(list->viewport()->mapToGlobal(at));
                     });
    return pane;
}
