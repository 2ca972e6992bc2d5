/*
 * Builds the grid that shows the script: for each column rule a caption above its list, and in one
 * extra column at the right a counter over a vertical progress bar. The widgets get the given
 * parent, but the grid is handed back unattached, so the caller has to add it to a layout of its
 * own.
 */
#include "clicker/ScriptPanel.h"

#include "clicker/ScriptColumn.h"
#include "common/ControlNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ScriptPanel ScriptPanel::build(QWidget *parent)
{
    ScriptPanel panel;
    panel.layout = new QGridLayout;
    for (int i = 0; i < ScriptTable::count; ++i) {
        const ScriptTable::Column &column = ScriptTable::columns()[i];
        auto *list =
            new ScriptColumn(QString::fromLatin1(column.name), column.acceptsDrops, parent);
        if (column.narrow)
            list->setFixedWidth(32);
        auto *caption = new QLabel(QString::fromUtf8(column.caption), parent);
        caption->setAlignment(Qt::AlignCenter);
        captioned(list, caption);
        panel.layout->addWidget(caption, 0, i);
        panel.layout->addWidget(list, 1, i);
        // One index serves the rule, the grid column and this slot; the main window picks the
        // lists out by position, 0 to 4.
        panel.lists[i] = list;
    }

    panel.contadorvis =
        named(new QLabel(QStringLiteral("0"), parent), QStringLiteral("contadorvis"));
    panel.contadorvis->setStyleSheet(QStringLiteral("font-weight: bold;"));
    panel.contadorvis->setAlignment(Qt::AlignCenter);
    panel.ProgressBar1 = spoken(named(new QProgressBar(parent), QStringLiteral("ProgressBar1")),
                                QStringLiteral("Punto en curso del recorrido"));
    panel.ProgressBar1->setOrientation(Qt::Vertical);
    panel.ProgressBar1->setTextVisible(false);
    // Equal ends would make an animated busy bar; an empty script shows an empty one.
    panel.ProgressBar1->setRange(0, 1);
    panel.ProgressBar1->setFixedWidth(14);
    panel.ProgressBar1->setValue(0);
    auto *counter = new QVBoxLayout;
    counter->addWidget(panel.contadorvis);
    counter->addWidget(panel.ProgressBar1, 1, Qt::AlignHCenter);
    // Row 0, column 5, two rows high: the counter stands beside captions and lists alike.
    panel.layout->addLayout(counter, 0, ScriptTable::count, 2, 1);
    return panel;
}
