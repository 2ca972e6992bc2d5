#include "clicker/StatusPanel.h"

#include "common/ControlNames.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

StatusPanel StatusPanel::build(QWidget *parent)
{
    StatusPanel panel;
    panel.Panel1 = named(new QWidget(parent), QStringLiteral("Panel1"));
    panel.Label4 = named(new QLabel(hint(true), panel.Panel1), QStringLiteral("Label4"));
    panel.Label4->setStyleSheet(QStringLiteral("color: maroon;"));
    panel.x = named(new QLabel(blank(), panel.Panel1), QStringLiteral("x"));
    panel.y = named(new QLabel(blank(), panel.Panel1), QStringLiteral("y"));
    // The widest position or the blanks: the captions stay put as the numbers change.
    for (QLabel *coordinate : {panel.x, panel.y}) {
        const QFontMetrics metrics = coordinate->fontMetrics();
        coordinate->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("00000")),
                                             metrics.horizontalAdvance(blank())));
    }
    auto *layout = new QHBoxLayout(panel.Panel1);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(panel.Label4);
    layout->addStretch(1); // keeps the position at the right also while the hint is hidden
    layout->addWidget(new QLabel(QStringLiteral("X: "), panel.Panel1));
    layout->addWidget(panel.x);
    layout->addWidget(new QLabel(QStringLiteral("   Y: "), panel.Panel1));
    layout->addWidget(panel.y);
    return panel;
}
