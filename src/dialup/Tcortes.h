#pragma once

#include "dialup/RecordsWindow.h"

class DropHistory;

// "Informe de cortes": the last drops and redials of the history, and its export as CSV.
class Tcortes : public RecordsWindow
{
    Q_OBJECT
public:
    static constexpr int Shown = 50;

    /// Reads `history`, which must outlive the window.
    Tcortes(const DropHistory &history, QWidget *owner);

protected:
    Listing listing() const override;
    QByteArray exported() const override;

private:
    const DropHistory &m_history;
};
