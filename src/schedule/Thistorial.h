#pragma once

#include "dialup/RecordsWindow.h"

class ActionHistory;

// "Historial de Vigilia": what Vigilia armed, did, was refused and was cancelled, newest first,
// and its export as CSV.
class Thistorial : public RecordsWindow
{
    Q_OBJECT
public:
    /// Reads `history`, which must outlive the window.
    Thistorial(const ActionHistory &history, QWidget *owner);

    /// Why the history could not be written lately, shown above the list; empty when nothing.
    void setProblem(const QString &text);

protected:
    Listing listing() const override;
    QByteArray exported() const override;

private:
    const ActionHistory &m_history;
    QString m_problem;
};
