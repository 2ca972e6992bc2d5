/*
 * Builds the box with the date and the invoice number, and under it the PDF button and the note on
 * wrong tax numbers. The struct returned holds plain pointers; the widgets belong to their Qt
 * parents.
 */
#include "invoice/OtherDataBox.h"

#include "invoice/InvoiceControls.h"
#include "invoice/InvoiceNumber.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using namespace InvoiceControls;

OtherDataBox OtherDataBox::build(QWidget *window)
{
    OtherDataBox built;
    auto *box =
        named(new QGroupBox(QStringLiteral(" Otros datos "), window), QStringLiteral("GroupBox1"));
    built.box = box;
    // This rectangle is in window coordinates, those of the controls inside count from the box's
    // own corner.
    box->setGeometry(616, 192, 156, 220);
    built.date = edit(box, QStringLiteral("fecha"), QString(), QRect(10, 48, 136, 26));
    captioned(built.date, label(box, QStringLiteral("Fecha :"), QRect(10, 26, 136, 20)));
    built.number =
        edit(box, QStringLiteral("factura"), QStringLiteral("1"), QRect(10, 106, 136, 26));
    captioned(built.number, label(box, QStringLiteral("FACTURA Nº "), QRect(10, 84, 136, 20)));
    built.number->setMaxLength(InvoiceNumber::maximumDigits);
    auto *picture = namedPicture(new QLabel(box), QStringLiteral("Image1"),
                                 QStringLiteral("Dibujo de una hoja con datos"));
    picture->setGeometry(58, 148, 40, 40);
    picture->setPixmap(
        window->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(40, 40));

    // Button and note are children of the window, not of the box, so they are placed below its
    // bottom edge at 192 + 220 = 412.
    built.savePdf = button(window, QStringLiteral("SpeedButton4"), QStringLiteral("Guardar PDF"),
                           QRect(616, 420, 156, 32));
    QLabel *note =
        named(label(window, QString(), QRect(616, 458, 156, 112)), QStringLiteral("avisonif"));
    // The note starts empty and can take several messages, which have to wrap within 156 pixels.
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(note, Qt::red);
    built.taxIdNote = note;
    return built;
}
