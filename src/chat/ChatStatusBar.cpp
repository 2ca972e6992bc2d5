/*
 * Builds the two-panel status bar: fixed-width labels of 500 and 50 pixels side by side, the
 * second starting with the idle lag text.
 */
#include "chat/ChatStatusBar.h"

#include "chat/LagText.h"
#include "common/ControlNames.h"

#include <QLabel>
#include <QStatusBar>

ChatStatusBar ChatStatusBar::build(QWidget *window)
{
    ChatStatusBar bar;
    bar.StatusBar1 = named(new QStatusBar(window), QStringLiteral("StatusBar1"));
    bar.StatusBar1->setSizeGripEnabled(false);
    bar.statusPanel = named(new QLabel(bar.StatusBar1), QStringLiteral("StatusBar1Panel0"));
    bar.statusPanel->setFixedWidth(500);
    bar.lagPanel =
        named(new QLabel(LagText::idle(), bar.StatusBar1), QStringLiteral("StatusBar1Panel1"));
    bar.lagPanel->setFixedWidth(50);
    bar.StatusBar1->addWidget(bar.statusPanel);
    bar.StatusBar1->addWidget(bar.lagPanel);
    // Copies three pointers only: the window owns the bar, and the bar its labels.
    return bar;
}
