/*
 * Builds the strip of controls along the bottom of the invoice window, at fixed positions inside
 * one frame, and returns pointers to them for the caller to use.
 */
#include "invoice/BottomPanel.h"

#include "invoice/InvoiceControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

using namespace InvoiceControls;

// The check box and the combo box are created as children of the frame, so Qt deletes them with it
// and the caller must not.
BottomPanel BottomPanel::build(QWidget *window)
{
    BottomPanel built;
    QFrame *frame = panel(window, QStringLiteral("Panel4"), QRect(8, 576, 764, 48));
    built.frame = frame;
    built.remember = named(new QCheckBox(QStringLiteral("Recordar datos al salir"), frame),
                           QStringLiteral("recuerdaono"));
    built.remember->setGeometry(10, 12, 190, 24);
    built.newInvoice = button(frame, QStringLiteral("SpeedButton3"),
                              QStringLiteral("Nueva Factura"), QRect(210, 8, 130, 32));
    built.calculate = button(frame, QStringLiteral("SpeedButton1"), QStringLiteral("Calcular"),
                             QRect(350, 8, 130, 32));
    built.print = button(frame, QStringLiteral("SpeedButton2"), QStringLiteral("Imprimir"),
                         QRect(490, 8, 130, 32));
    QComboBox *currency =
        spoken(named(new QComboBox(frame), QStringLiteral("moneda")), QStringLiteral("Moneda"));
    built.currency = currency;
    currency->setGeometry(630, 10, 124, 28);
    // lineEdit() is null until the box is editable, so this has to come before the calls on it
    // below.
    currency->setEditable(true);
    // A currency typed by hand stays in the edit field and is not added to the choices.
    currency->setInsertPolicy(QComboBox::NoInsert);
    currency->addItems({QStringLiteral("Euros"), QStringLiteral("Pesos")});
    currency->setCurrentIndex(0);
    // The box a currency is typed into speaks for the combo box it belongs to.
    spoken(currency->lineEdit(), QStringLiteral("Moneda"));
    const QString choices = QStringLiteral("Euros, Pesos u otra moneda que se escriba");
    currency->setAccessibleDescription(choices);
    currency->lineEdit()->setAccessibleDescription(choices);
    return built;
}
