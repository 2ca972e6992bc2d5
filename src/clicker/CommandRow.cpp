/*
 * Creates the buttons as children of the given parent and lines them up in a layout that has no
 * parent yet, so the caller has to install it.
 */
#include "clicker/CommandRow.h"

#include "clicker/FlatButton.h"

#include <QHBoxLayout>

#include <algorithm>

CommandRow CommandRow::build(QWidget *parent)
{
    CommandRow row;
    row.Button3 = flatButton(detectorOnCaption(), QStringLiteral("Button3"), parent);
    row.SpeedButton1 = flatButton(QStringLiteral("Ayuda"), QStringLiteral("SpeedButton1"), parent);
    row.gogo = flatButton(QStringLiteral("Comenzar"), QStringLiteral("gogo"), parent);
    row.gogo->setEnabled(false);
    // Room for the longer of its two captions, which it takes later.
    row.Button3->setText(detectorOffCaption());
    // The size hint follows the current caption, so each caption is set in turn and measured.
    const int switchedOffWidth = row.Button3->sizeHint().width();
    row.Button3->setText(detectorOnCaption());
    row.Button3->setMinimumWidth(std::max(switchedOffWidth, row.Button3->sizeHint().width()));
    row.layout = new QHBoxLayout;
    // The stretch of 1 gives this button all the spare width.
    row.layout->addWidget(row.Button3, 1);
    row.layout->addWidget(row.SpeedButton1);
    row.layout->addWidget(row.gogo);
    return row;
}
