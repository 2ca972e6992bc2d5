#pragma once

#include "common/RememberOnExit.h"
#include "invoice/InvoiceLines.h"
#include "invoice/InvoicePage.h"
#include "invoice/InvoicePrintout.h"
#include "invoice/InvoiceSettings.h"

#include <QPrinter>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ToolHost;

// "Cobrix": the invoice form with nine lines, its totals and its printout.
class Tcobrix : public QWidget
{
    Q_OBJECT
public:
    explicit Tcobrix(ToolHost &host, QWidget *owner = nullptr);

    /// The page as the form stands now.
    InvoicePage page() const;
    /// Prints the page on `printer` as "Imprimir" does once the print dialog was accepted.
    bool printTo(QPrinter &printer) const;
    /// Said at a save when `boxes` held characters the settings file cannot keep.
    static QString unsavableTextMessage(const QStringList &boxes);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectHandlers();

    void FormShow();
    void FormClose();
    bool FormKeyDown(int key);
    void recuerdaonoMouseUp(bool checked);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

    InvoiceLines lines() const;
    void setLines(const InvoiceLines &lines);
    InvoiceSettings::Issuer issuer() const;
    /// The entry whose text the currency box shows, -1 when the text is none of them.
    int currencyIndex() const;
    InvoicePrintout printout() const;
    /// Marks the client's and the issuer's tax numbers that are wrong, and says why beside
    /// them; printing is never held back.
    void checkTaxIds();

    ToolHost &m_host;
    RememberOnExit m_remember;
    QPrinter m_printer;

    QFrame *Panel3 = nullptr;
    std::array<QLineEdit *, InvoiceSettings::IssuerLines> dats{};

    QFrame *Panel1 = nullptr;
    QLineEdit *d = nullptr;
    QLineEdit *direccion = nullptr;
    QLineEdit *tlf = nullptr;
    QLineEdit *poblacion = nullptr;
    QLineEdit *dni = nullptr;

    QFrame *Panel2 = nullptr;
    std::array<QLineEdit *, InvoiceLines::RowCount> cant{};
    std::array<QLineEdit *, InvoiceLines::RowCount> concepto{};
    std::array<QLineEdit *, InvoiceLines::RowCount> precio{};
    std::array<QLineEdit *, InvoiceLines::RowCount> final{};
    QLineEdit *suma = nullptr;
    QLineEdit *iva = nullptr;
    QLineEdit *ivatotal = nullptr;
    QLineEdit *total = nullptr;

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *fecha = nullptr;
    QLineEdit *factura = nullptr;

    QFrame *Panel4 = nullptr;
    QCheckBox *recuerdaono = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QComboBox *moneda = nullptr;
    QPushButton *SpeedButton4 = nullptr;
    QLabel *avisonif = nullptr;

    QLineEdit *fuentenormal = nullptr;
    QLineEdit *fuenteazul = nullptr;
    QLineEdit *fuenteverde = nullptr;
};
