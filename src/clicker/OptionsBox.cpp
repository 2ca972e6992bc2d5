/*
 * Builds the group box holding the run options and returns its controls as a struct of plain
 * pointers. The group box is a child of the given parent and the rest descend from it, so the
 * struct owns nothing and may be copied, but its pointers die with those widgets. No signals are
 * connected and no values are read here; that is left to the holder of the struct.
 */
#include "clicker/OptionsBox.h"

#include "clicker/FlatButton.h"
#include "common/ControlNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

OptionsBox OptionsBox::build(QWidget *parent)
{
    OptionsBox box;
    box.GroupBox3 = named(new QGroupBox(QStringLiteral("Otras opciones "), parent),
                          QStringLiteral("GroupBox3"));
    box.minimiz = named(new QCheckBox(QStringLiteral("Minimizar al comenzar"), box.GroupBox3),
                        QStringLiteral("minimiz"));
    // Not straight in the group box: an empty label there would be read as the box's title.
    auto *rewrite = new QWidget(box.GroupBox3);
    box.capturatin = named(new QLabel(rewrite), QStringLiteral("capturatin"));
    box.retokado = named(new QLabel(rewrite), QStringLiteral("retokado"));
    auto *rewriteLayout = new QHBoxLayout(rewrite);
    rewriteLayout->setContentsMargins(0, 0, 0, 0);
    rewriteLayout->addWidget(box.capturatin);
    rewriteLayout->addWidget(box.retokado);
    box.probar =
        flatButton(QStringLiteral("Probar sin pulsar"), QStringLiteral("probar"), box.GroupBox3);
    // Starts disabled, and nothing in this function enables it later.
    box.probar->setEnabled(false);
    box.marcas = named(new QCheckBox(QStringLiteral("Ver los puntos"), box.GroupBox3),
                       QStringLiteral("marcas"));
    box.marcas->setToolTip(QStringLiteral("Muestra en la pantalla cada punto con su número; las "
                                          "marcas no reciben clics y se ocultan al comenzar"));
    auto *limit = new QWidget(box.GroupBox3);
    auto *before = new QLabel(QStringLiteral("Parar tras"), limit);
    box.limite = captioned(named(new QLineEdit(limit), QStringLiteral("limite")), before);
    // Caps the length only: "99999" fits, but so do letters, so whoever reads the field must still
    // check that it holds a number.
    box.limite->setMaxLength(5);
    box.limite->setFixedWidth(box.limite->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                              12);
    box.limite->setToolTip(QStringLiteral("Vacío: sin límite de tiempo"));
    auto *limitLayout = new QHBoxLayout(limit);
    limitLayout->setContentsMargins(0, 0, 0, 0);
    limitLayout->addWidget(before);
    limitLayout->addWidget(box.limite);
    limitLayout->addWidget(new QLabel(QStringLiteral("minutos"), limit));
    // The stretch takes the spare width of a row that spans both grid columns, keeping caption,
    // field and unit together at the left.
    limitLayout->addStretch(1);
    auto *layout = new QGridLayout(box.GroupBox3);
    layout->addWidget(box.minimiz, 0, 0);
    layout->addWidget(rewrite, 0, 1);
    layout->addWidget(box.probar, 1, 0, Qt::AlignLeft);
    layout->addWidget(box.marcas, 1, 1);
    layout->addWidget(limit, 2, 0, 1, 2);
    return box;
}
