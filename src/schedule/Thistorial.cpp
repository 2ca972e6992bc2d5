/*
 * Turns the action history into table rows and CSV text, asking the history for its records at
 * each call; only the problem text is stored here.
 */
#include "schedule/Thistorial.h"

#include "schedule/ActionHistory.h"

Thistorial::Thistorial(const ActionHistory &history, QWidget *owner)
    : RecordsWindow(QStringLiteral("Thistorial"), QStringLiteral("Historial de Vigilia"), 640,
                    {QStringLiteral("Fecha"), QStringLiteral("Suceso"), QStringLiteral("Acción"),
                     QStringLiteral("Hora"), QStringLiteral("Detalle")},
                    owner),
      m_history(history)
{}

void Thistorial::setProblem(const QString &text)
{
    m_problem = text;
    // A hidden window just keeps the text for a later listing().
    if (isVisible())
        refresh();
}

RecordsWindow::Listing Thistorial::listing() const
{
    const QList<ActionHistory::Record> records = m_history.records();
    Listing listed;
    // A problem displaces the count or the empty notice, but the rows are still listed below it.
    listed.summary = !m_problem.isEmpty() ? m_problem
                     : records.isEmpty()
                         ? QStringLiteral("Vigilia no ha registrado nada todavía:")
                         : QStringLiteral("Registrados: %1, el último arriba:").arg(records.size());
    // Walks backwards: records A, B, C give rows C, B, A. The five cells must follow the order of
    // the constructor's headings.
    for (auto record = records.crbegin(); record != records.crend(); ++record)
        listed.rows << QStringList{record->at.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                   ActionHistory::eventName(record->event), record->action,
                                   record->target, record->detail};
    return listed;
}

QByteArray Thistorial::exported() const
{
    return ActionHistory::spreadsheetCsv(m_history.records());
}
