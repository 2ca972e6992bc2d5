#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// A small window over one of the suite's histories: a summary, the records newest first, and
// "Exportar CSV".
class RecordsWindow : public QWidget
{
    Q_OBJECT
public:
    /// Reads the history again.
    void refresh();

protected:
    struct Listing
    {
        QString summary;
        QList<QStringList> rows; // newest first, one text a column
    };

    RecordsWindow(const QString &name, const QString &title, int width, const QStringList &columns,
                  QWidget *owner);

    /// What the window shows now. Throws KorError when the history cannot be read.
    virtual Listing listing() const = 0;
    /// The history as the export writes it. Throws as listing() does.
    virtual QByteArray exported() const = 0;

    void showEvent(QShowEvent *event) override;

private:
    void exportarClick();

    QLabel *resumen = nullptr;
    QTreeWidget *lista = nullptr;
    QPushButton *exportar = nullptr;
};
