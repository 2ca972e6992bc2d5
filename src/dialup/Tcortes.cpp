#include "dialup/Tcortes.h"

#include "dialup/DropHistory.h"

namespace {
const QString TimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
}

Tcortes::Tcortes(const DropHistory &history, QWidget *owner)
    : RecordsWindow(QStringLiteral("Tcortes"), QStringLiteral("Informe de cortes"), 780,
                    {QStringLiteral("Tipo"), QStringLiteral("Inicio"), QStringLiteral("Fin"),
                     QStringLiteral("Duración"), QStringLiteral("Perfil"),
                     QStringLiteral("Motivo")},
                    owner),
      m_history(history)
{}

RecordsWindow::Listing Tcortes::listing() const
{
    const QList<DropHistory::Record> records = m_history.records();
    const qsizetype shown = std::min<qsizetype>(Shown, records.size());
    Listing listed;
    listed.summary =
        records.isEmpty()
            ? QStringLiteral("No hay cortes ni remarcados registrados:")
            : QStringLiteral("Registrados: %1. Se muestran los %2 más recientes, el último arriba:")
                  .arg(records.size())
                  .arg(shown);
    for (qsizetype i = records.size() - 1; i >= records.size() - shown; --i) {
        const DropHistory::Record &record = records.at(i);
        const bool lasting = !record.end.isValid();
        listed.rows << QStringList{DropHistory::kindName(record.kind),
                                   record.start.toString(TimeFormat),
                                   lasting ? QString() : record.end.toString(TimeFormat),
                                   lasting ? QStringLiteral("en curso")
                                           : DropHistory::duration(record),
                                   record.profile,
                                   record.reason};
    }
    return listed;
}

QByteArray Tcortes::exported() const
{
    return DropHistory::spreadsheetCsv(m_history.records());
}
