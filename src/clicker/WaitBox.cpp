/*
 * Builds the controls for the default wait and hands them back as plain pointers, which the
 * returned struct does not own. The box belongs to `parent`, and the field and both buttons belong
 * to the box, so Qt deletes them together.
 */
#include "clicker/WaitBox.h"

#include "common/ControlNames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

WaitBox WaitBox::build(QWidget *parent, const QString &initialWait)
{
    WaitBox box;
    box.GroupBox2 =
        named(new QGroupBox(QStringLiteral("Espera al hacer clic ( 1000 = 1 segundo)  "), parent),
              QStringLiteral("GroupBox2"));
    box.timpodefecto =
        spoken(named(new QLineEdit(initialWait, box.GroupBox2), QStringLiteral("timpodefecto")),
               QStringLiteral("Espera al hacer clic, en milisegundos"));
    box.timpodefecto->setToolTip(QStringLiteral("1000 milisegundos = 1 segundo"));
    box.preguntaboxb =
        named(new QRadioButton(QStringLiteral("Usar siempre este valor"), box.GroupBox2),
              QStringLiteral("preguntaboxb"));
    box.preguntabox =
        named(new QRadioButton(QStringLiteral("Preguntar en cada coordenada"), box.GroupBox2),
              QStringLiteral("preguntabox"));
    // The buttons exclude each other because they share a parent; checking this one makes the
    // fixed wait the starting choice.
    box.preguntaboxb->setChecked(true);
    auto *layout = new QGridLayout(box.GroupBox2);
    // Spans both rows, so the field stands beside the two buttons.
    layout->addWidget(box.timpodefecto, 0, 0, 2, 1);
    layout->addWidget(box.preguntaboxb, 0, 1);
    layout->addWidget(box.preguntabox, 1, 1);
    return box;
}
