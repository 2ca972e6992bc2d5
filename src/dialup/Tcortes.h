#pragma once

#include <QWidget>

class DropHistory;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Informe de cortes": the last drops and redials of the history, and its export as CSV.
class Tcortes : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Shown = 50;

    /// Reads `history`, which must outlive the window.
    Tcortes(const DropHistory &history, QWidget *owner);

    /// Reads the history again.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void exportarClick();

    const DropHistory &m_history;
    QLabel *resumen = nullptr;
    QTreeWidget *lista = nullptr;
    QPushButton *exportar = nullptr;
};
