#include "clicker/OptionsBox.h"

#include "clicker/FlatButton.h"
#include "common/ControlNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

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
    box.probar->setEnabled(false);
    auto *layout = new QGridLayout(box.GroupBox3);
    layout->addWidget(box.minimiz, 0, 0);
    layout->addWidget(rewrite, 0, 1);
    layout->addWidget(box.probar, 1, 0, Qt::AlignLeft);
    return box;
}
