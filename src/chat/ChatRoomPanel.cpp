/*
 * Builds the host's row from left to right: caption, address, copy button and history checkbox.
 * The address label starts empty and the button unconnected, so the caller fills in both before
 * showing the row.
 */
#include "chat/ChatRoomPanel.h"

#include "common/ControlNames.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ChatRoomPanel ChatRoomPanel::build(QWidget *window)
{
    ChatRoomPanel room;
    room.sala = named(new QFrame(window), QStringLiteral("sala"));
    auto *row = new QHBoxLayout(room.sala);
    row->setContentsMargins(6, 2, 6, 2);
    room.Label3 = named(new QLabel(QStringLiteral("Los demás se conectan a:"), room.sala),
                        QStringLiteral("Label3"));
    room.salaip = named(new QLabel(room.sala), QStringLiteral("salaip"));
    // Large and selectable, to be read out or copied by hand.
    QFont large = room.salaip->font();
    // Scaled from the label's own font, so it follows the desktop's size: 10 points become 16.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    room.salaip->setFont(large);
    room.salaip->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Several addresses and the port wrap rather than widen the window.
    room.salaip->setWordWrap(true);
    room.copiasala =
        named(new QPushButton(QStringLiteral("Copiar"), room.sala), QStringLiteral("copiasala"));
    room.historial =
        named(new QCheckBox(QStringLiteral("Las últimas líneas a quien llega"), room.sala),
              QStringLiteral("historial"));
    room.historial->setToolTip(QStringLiteral(
        "Enviar a quien se une al chat las últimas 20 líneas que se dijeron antes de llegar"));
    // Set before the caller can connect to the checkbox, so no signal reports this first state; it
    // has to be read.
    room.historial->setChecked(true);
    row->addWidget(room.Label3);
    // The stretch of 1 gives the address the spare width.
    row->addWidget(room.salaip, 1);
    row->addWidget(room.copiasala);
    row->addWidget(room.historial);
    room.sala->hide();
    return room;
}
