#include "dialup/RecordsWindow.h"

#include "common/AtomicFile.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/FileErrors.h"
#include "common/KorError.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cerrno>

RecordsWindow::RecordsWindow(const QString &name, const QString &title, int width,
                             const QStringList &columns, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(name);
    setWindowTitle(title);
    WhiteBackground::paint(*this);
    setFixedSize(width, 320);

    resumen = named(new QLabel(this), QStringLiteral("resumen"));
    resumen->setGeometry(8, 8, width - 16, 20);
    lista = named(new QTreeWidget(this), QStringLiteral("lista"));
    lista->setGeometry(8, 30, width - 16, 248);
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels(columns);
    captioned(lista, resumen);
    exportar =
        named(new QPushButton(QStringLiteral("Exportar CSV"), this), QStringLiteral("exportar"));
    exportar->setGeometry(8, 286, std::max(120, exportar->sizeHint().width()), 26);
    connect(exportar, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { exportarClick(); }));
    ScreenCentre::place(*this);
}

void RecordsWindow::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void RecordsWindow::refresh()
{
    lista->clear();
    Listing shown;
    try {
        shown = listing();
    } catch (const KorError &error) {
        shown = {error.message(), {}};
    }
    resumen->setText(shown.summary);
    captioned(lista, resumen);
    for (const QStringList &row : std::as_const(shown.rows))
        new QTreeWidgetItem(lista, row);
    for (int column = 0; column < lista->columnCount(); ++column)
        lista->resizeColumnToContents(column);
}

void RecordsWindow::exportarClick()
{
    // Read first: a history that cannot be read is said before a file is chosen.
    const QByteArray bytes = exported();
    const QString path = FileChoice::saveAs(QStringLiteral("Exportar CSV"),
                                            QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    if (!AtomicFile::replace(path, bytes))
        Prompter::instance().message(FileErrors::saveFailed(path, errno));
}
