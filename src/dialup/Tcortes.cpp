#include "dialup/Tcortes.h"

#include "common/AtomicFile.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "dialup/DropHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>

namespace {
const QString TimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
}

Tcortes::Tcortes(const DropHistory &history, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_history(history)
{
    setObjectName(QStringLiteral("Tcortes"));
    setWindowTitle(QStringLiteral("Informe de cortes"));
    WhiteBackground::paint(*this);
    setFixedSize(780, 320);

    resumen = named(new QLabel(this), QStringLiteral("resumen"));
    resumen->setGeometry(8, 8, 764, 20);
    lista = named(new QTreeWidget(this), QStringLiteral("lista"));
    lista->setGeometry(8, 30, 764, 248);
    lista->setRootIsDecorated(false);
    lista->setHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Inicio"), QStringLiteral("Fin"),
                            QStringLiteral("Duración"), QStringLiteral("Perfil"),
                            QStringLiteral("Motivo")});
    captioned(lista, resumen);
    exportar =
        named(new QPushButton(QStringLiteral("Exportar CSV"), this), QStringLiteral("exportar"));
    exportar->setGeometry(8, 286, std::max(120, exportar->sizeHint().width()), 26);
    connect(exportar, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { exportarClick(); }));
    ScreenCentre::place(*this);
}

void Tcortes::showEvent(QShowEvent *event)
{
    refresh();
    QWidget::showEvent(event);
}

void Tcortes::refresh()
{
    const QList<DropHistory::Record> records = m_history.records();
    const qsizetype shown = std::min<qsizetype>(Shown, records.size());
    resumen->setText(
        records.isEmpty()
            ? QStringLiteral("No hay cortes ni remarcados registrados:")
            : QStringLiteral("Registrados: %1. Se muestran los %2 más recientes, el último arriba:")
                  .arg(records.size())
                  .arg(shown));
    captioned(lista, resumen);
    lista->clear();
    // Newest first.
    for (qsizetype i = records.size() - 1; i >= records.size() - shown; --i) {
        const DropHistory::Record &record = records.at(i);
        const bool lasting = !record.end.isValid();
        new QTreeWidgetItem(lista,
                            {DropHistory::kindName(record.kind), record.start.toString(TimeFormat),
                             lasting ? QString() : record.end.toString(TimeFormat),
                             lasting ? QStringLiteral("en curso") : DropHistory::duration(record),
                             record.profile, record.reason});
    }
    for (int column = 0; column < lista->columnCount(); ++column)
        lista->resizeColumnToContents(column);
}

void Tcortes::exportarClick()
{
    QString path = Prompter::instance().saveFileName(
        QStringLiteral("Exportar CSV"), QDir::homePath(), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (!AtomicFile::replace(path, DropHistory::csv(m_history.records())))
        Prompter::instance().message(QStringLiteral("No se ha podido guardar %1: %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}
