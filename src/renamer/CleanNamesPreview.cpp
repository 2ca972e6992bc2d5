/*
 * Asks for consent in a modal dialog and moves nothing itself. It pairs `renames` and `moves` by
 * index to build one row per entry, counts the true flags for the heading, and blocks in exec()
 * until a button or the closing of the window decides. The caller acts on the returned bool.
 */
#include "renamer/CleanNamesPreview.h"

#include "common/ControlNames.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace CleanNamesPreview {

bool confirm(QWidget *owner, const QList<BatchRenamer::Rename> &renames, const QList<bool> &moves)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("vistaPrevia"));
    dialog.setWindowTitle(QStringLiteral("Nombres limpios"));
    const qsizetype moving = std::count(moves.cbegin(), moves.cend(), true);
    auto *heading = named(new QLabel(&dialog), QStringLiteral("resumen"));
    heading->setText(
        QStringLiteral("Se van a renombrar %1 de %2 ficheros con estos nombres, ¿ESTAS SEGURO?")
            .arg(moving)
            .arg(renames.size()));
    heading->setWordWrap(true);
    auto *list = named(new QTreeWidget(&dialog), QStringLiteral("nombres"));
    captioned(list, heading);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Nombre actual"), QStringLiteral("Nombre nuevo")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(renames.size());
    // `moves` must be at least as long as `renames`, since both are read at i. With a false flag,
    // "ñ.txt" to "n.txt" gives a row saying that n.txt is taken, while "a.txt" to "a.txt" gives
    // one saying that it is clean already.
    for (qsizetype i = 0; i < renames.size(); ++i) {
        const BatchRenamer::Rename &rename = renames.at(i);
        rows.append(new QTreeWidgetItem(
            {rename.from,
             moves.at(i) ? rename.to
             : rename.from == rename.to
                 ? QStringLiteral("(ya es limpio)")
                 : QStringLiteral("(conserva su nombre: %1 ya está ocupado)").arg(rename.to)}));
    }
    list->addTopLevelItems(rows);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *yes =
        named(new QPushButton(QStringLiteral("Renombrar"), &dialog), QStringLiteral("renombrar"));
    auto *no =
        named(new QPushButton(QStringLiteral("Cancelar"), &dialog), QStringLiteral("cancelar"));
    // Enter means Cancelar unless the focus has moved to Renombrar.
    no->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(heading);
    layout->addWidget(list);
    layout->addLayout(buttons);
    dialog.resize(560, 420);
    // Escape or closing the window counts as a refusal: exec() then returns Rejected.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace CleanNamesPreview
