/*
 * Creates the widgets for joining pieces as children of the given page, then arranges them in
 * three rows: buttons, remaining count, and the list beside two progress bars. The returned struct
 * holds plain pointers to widgets the page owns, so they are valid only while it lives. No signal
 * is connected here.
 */
#include "splitter/JoinTab.h"

#include "common/ControlNames.h"
#include "splitter/SplitterLabels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

JoinTab JoinTab::build(QWidget *page)
{
    JoinTab tab{};
    tab.selecionabuton = named(new QPushButton(QStringLiteral("Seleccionar archivo .kvt"), page),
                               QStringLiteral("selecionabuton"));
    tab.pegalo =
        named(new QPushButton(QStringLiteral("Pegar trozos"), page), QStringLiteral("pegalo"));
    // Starts disabled, so a click does nothing until other code enables it.
    tab.pegalo->setEnabled(false);
    auto *left =
        named(new QLabel(QStringLiteral("Restantes por pegar: "), page), QStringLiteral("Label3"));
    tab.Label1 = SplitterLabels::value(QStringLiteral("Label1"), page);
    tab.Label1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    tab.apegarlist = spoken(named(new QListWidget(page), QStringLiteral("apegarlist")),
                            QStringLiteral("Trozos a pegar"));
    tab.pb1 = spoken(named(new QProgressBar(page), QStringLiteral("pb1")),
                     QStringLiteral("Bytes que quedan del trozo que se pega"));
    tab.pb2 = spoken(named(new QProgressBar(page), QStringLiteral("pb2")),
                     QStringLiteral("Trozos pegados"));
    for (QProgressBar *bar : {tab.pb1, tab.pb2}) {
        bar->setOrientation(Qt::Vertical);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(tab.selecionabuton);
    buttons->addWidget(tab.pegalo);
    auto *counter = new QHBoxLayout;
    counter->addWidget(left);
    counter->addWidget(tab.Label1);
    // The stretch takes the spare width, which keeps the count right beside its caption.
    counter->addStretch();
    auto *listRow = new QHBoxLayout;
    // Stretch 1 against the bars' 0 gives the list the row's extra width.
    listRow->addWidget(tab.apegarlist, 1);
    listRow->addWidget(tab.pb1);
    listRow->addWidget(tab.pb2);
    // Passing the page installs this layout on it, so the page must not have one already.
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addLayout(counter);
    layout->addLayout(listRow);
    return tab;
}
