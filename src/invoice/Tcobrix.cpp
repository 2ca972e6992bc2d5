/*
 * Runs the invoice form, whose line edits hold the invoice itself: there is no separate model.
 * Calculating copies the boxes into an InvoiceLines, works on that and writes it back. Printing
 * and saving a PDF both take page() for the texts and printout() for the fonts, so they show the
 * form as it stands without calculating first. The remembered settings are read when the form is
 * shown and written when it closes, and the tax numbers are checked again at each change of their
 * boxes.
 */
#include "invoice/Tcobrix.h"

#include "common/AtomicFile.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/FileErrors.h"
#include "common/IniFile.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"
#include "common/WhiteBackground.h"
#include "invoice/BottomPanel.h"
#include "invoice/ClientPanel.h"
#include "invoice/InvoiceControls.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/InvoiceTotals.h"
#include "invoice/IssuerPanel.h"
#include "invoice/LinesPanel.h"
#include "invoice/OtherDataBox.h"
#include "invoice/PrintFontCarriers.h"
#include "invoice/TaxIdCheck.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>

#include <cerrno>

// The panels come first, because connectHandlers() uses their pointers and the event filter can
// only go on children that exist. The form keeps a reference to `host`, which must outlive it.
Tcobrix::Tcobrix(ToolHost &host, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_host(host), m_remember(InvoiceSettings::section()), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("Tcobrix"));
    setWindowTitle(QStringLiteral("Cobrix! 1.1"));
    setFixedSize(780, 632);
    WhiteBackground::paint(*this);

    // Built in tab order.
    const IssuerPanel issuerPanel = IssuerPanel::build(this);
    // The panel structs own nothing, so their pointers can be copied into the members and the
    // structs dropped at the end of the constructor.
    Panel3 = issuerPanel.frame;
    dats = issuerPanel.lines;

    const ClientPanel clientPanel = ClientPanel::build(this);
    Panel1 = clientPanel.frame;
    d = clientPanel.name;
    direccion = clientPanel.address;
    tlf = clientPanel.phone;
    poblacion = clientPanel.town;
    dni = clientPanel.taxId;

    const LinesPanel linesPanel = LinesPanel::build(this);
    Panel2 = linesPanel.frame;
    cant = linesPanel.quantities;
    concepto = linesPanel.concepts;
    precio = linesPanel.prices;
    // `final` is a keyword only in certain places of a declaration, so it can name a member.
    final = linesPanel.amounts;
    suma = linesPanel.sum;
    iva = linesPanel.rate;
    ivatotal = linesPanel.tax;
    total = linesPanel.total;

    const OtherDataBox otherData = OtherDataBox::build(this);
    GroupBox1 = otherData.box;
    fecha = otherData.date;
    factura = otherData.number;
    SpeedButton4 = otherData.savePdf;
    avisonif = otherData.taxIdNote;

    const BottomPanel bottomPanel = BottomPanel::build(this);
    Panel4 = bottomPanel.frame;
    recuerdaono = bottomPanel.remember;
    SpeedButton3 = bottomPanel.newInvoice;
    SpeedButton1 = bottomPanel.calculate;
    SpeedButton2 = bottomPanel.print;
    moneda = bottomPanel.currency;

    const PrintFontCarriers carriers = PrintFontCarriers::build(this);
    fuentenormal = carriers.normal;
    fuenteazul = carriers.blue;
    fuenteverde = carriers.green;

    connectHandlers();

    // The form sees the arrow keys before the focused control does.
    for (QWidget *child : findChildren<QWidget *>()) {
        // A child that sits in a window of its own, such as a popup, keeps its arrow keys.
        if (child->window() == this)
            child->installEventFilter(this);
    }

    ScreenCentre::place(*this);
}

// The button and tick box handlers go through ErrorGuard because they can throw, as
// SpeedButton4Click() does, and Qt does not support exceptions passing through its signal
// delivery.
void Tcobrix::connectHandlers()
{
    connect(SpeedButton4, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton4Click(); }));
    // clicked() comes only from the user's action, so the setChecked() in FormShow() does not land
    // in recuerdaonoMouseUp().
    connect(recuerdaono, &QCheckBox::clicked, this,
            ErrorGuard::guarded([this](bool checked) { recuerdaonoMouseUp(checked); }));
    connect(SpeedButton1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton3Click(); }));
    // textChanged() also follows setText() and clear(), so loading the settings or starting a new
    // invoice brings the notes up to date too.
    for (QLineEdit *box : dats)
        connect(box, &QLineEdit::textChanged, this, [this] { checkTaxIds(); });
    connect(dni, &QLineEdit::textChanged, this, [this] { checkTaxIds(); });
}

// Works out all the marks anew on each call, so a corrected number loses its colour, tooltip and
// note without any record of what was wrong before.
void Tcobrix::checkTaxIds()
{
    QStringList notes;
    const QString client = TaxIdCheck::clientProblem(dni->text());
    InvoiceControls::setTextColor(dni, client.isEmpty() ? palette().color(QPalette::Text)
                                                        : QColor(Qt::red));
    // An empty text takes the earlier tooltip and description away.
    dni->setToolTip(client);
    dni->setAccessibleDescription(client);
    if (!client.isEmpty())
        notes << QStringLiteral("C.I.F o N.I.F del cliente: ") + client;
    // The lines are counted from 1 in the note: a wrong number in `dats[1]` is told as "línea 2".
    for (int i = 0; i < InvoiceSettings::IssuerLines; ++i) {
        const std::optional<TaxIdCheck::Finding> wrong = TaxIdCheck::issuerProblem(dats[i]->text());
        InvoiceControls::setTextColor(dats[i], wrong ? QColor(Qt::red) : InvoiceControls::Navy);
        const QString why =
            wrong ? wrong->number + QStringLiteral(": ") + wrong->problem : QString();
        dats[i]->setToolTip(why);
        dats[i]->setAccessibleDescription(why);
        if (wrong)
            notes << QStringLiteral("Tus datos, línea %1, %2").arg(i + 1).arg(why);
    }
    avisonif->setText(notes.join(QLatin1Char('\n')));
}

void Tcobrix::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring from the taskbar is not a new showing.
    if (!event->spontaneous())
        ErrorGuard::run([this] { FormShow(); });
}

void Tcobrix::closeEvent(QCloseEvent *event)
{
    // Saves while the boxes still hold their texts, then leaves the close to the base class.
    ErrorGuard::run([this] { FormClose(); });
    QWidget::closeEvent(event);
}

bool Tcobrix::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, since only a key event may be cast to QKeyEvent. Returning true
    // keeps the key from the focused control, so the arrows do not change the currency in its box.
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Tcobrix::FormShow()
{
    const IniFile ini(m_host.settingsPath());
    // load() starts from the present tick and can change it, so the box is set again from `ticked`
    // whatever the result.
    bool ticked = recuerdaono->isChecked();
    const bool remembered = m_remember.load(ini, ticked);
    recuerdaono->setChecked(ticked);
    // With nothing remembered, the issuer, number, currency and rate stay as they are on the form.
    if (remembered) {
        const InvoiceSettings::Issuer issuer = InvoiceSettings::readIssuer(ini);
        for (int i = 0; i < InvoiceSettings::IssuerLines; ++i)
            dats[i]->setText(issuer[i]);
        factura->setText(InvoiceSettings::readNextNumber(ini));
        // An index outside the list leaves no entry selected.
        const int index = InvoiceSettings::readCurrency(ini);
        moneda->setCurrentIndex(index >= 0 && index < moneda->count() ? index : -1);
        iva->setText(InvoiceSettings::readRate(ini));
    }
    // Today's date is set at each showing, remembered or not, and replaces one typed earlier.
    fecha->setText(LocaleText::shortDate(QDate::currentDate()));
}

void Tcobrix::FormClose()
{
    IniFile ini(m_host.settingsPath());
    // When beginSave() says no, none of the invoice settings are written.
    if (!m_remember.beginSave(ini, recuerdaono->isChecked()))
        return;
    // The currency index may be -1 here; FormShow() then leaves no entry selected.
    InvoiceSettings::write(ini, issuer(), factura->text(), currencyIndex(), iva->text());
    // Told after the write, because the message says that the data has already been saved with "?"
    // in it.
    const QStringList changed = InvoiceSettings::unsavable(issuer(), factura->text());
    if (!changed.isEmpty())
        Prompter::instance().message(unsavableTextMessage(changed));
}

QString Tcobrix::unsavableTextMessage(const QStringList &boxes)
{
    return QStringLiteral("Estos datos tienen caracteres que el archivo de configuración no "
                          "admite y se han guardado con \"?\" en su lugar: %1")
        .arg(boxes.join(QStringLiteral(", ")));
}

// Up and Down move the focus to the previous and next control, and count as handled even if the
// focus could not move. Any other key goes on to the control.
bool Tcobrix::FormKeyDown(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    focusNextPrevChild(key == Qt::Key_Down);
    return true;
}

void Tcobrix::recuerdaonoMouseUp(bool checked)
{
    IniFile ini(m_host.settingsPath());
    m_remember.toggled(ini, checked, Prompter::instance());
}

void Tcobrix::SpeedButton1Click()
{
    // `sheet` must be declared before the guard: locals are destroyed in reverse order, so it is
    // still alive when the guard writes it back, on a normal return or on an exception.
    InvoiceLines sheet = lines();
    // What was computed before a conversion failed stays on the form.
    const auto writeBack = qScopeGuard([&] { setLines(sheet); });
    InvoiceTotals::calculate(sheet);
}

void Tcobrix::SpeedButton2Click()
{
    // The dialog changes the form's own printer, so the choices made here also give the page
    // layout and resolution of a later PDF.
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A failed job is dropped without a message; the form keeps its contents.
    printTo(m_printer);
}

void Tcobrix::SpeedButton4Click()
{
    const QString path = FileChoice::saveAs(QStringLiteral("Guardar PDF"),
                                            QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    // The printer's own page and resolution, so the file is the page the printer would get.
    const std::optional<QByteArray> document =
        printout().pdf(m_printer.pageLayout(), m_printer.resolution(), page());
    // The document is made whole in memory before the file is touched, so a failure here leaves an
    // existing file as it was. There is no system error to quote, hence the general EIO.
    if (!document)
        throw KorError(QStringLiteral("InOutError"), FileErrors::saveFailed(path, EIO));
    // The reason is taken from errno, so no call that could change it may come between replace()
    // and this line.
    if (!AtomicFile::replace(path, *document))
        throw KorError(QStringLiteral("InOutError"), FileErrors::saveFailed(path, errno));
}

// Starts the next invoice for the same issuer: his lines, the rate, the currency and the date are
// kept, the client and the concepts are emptied, and the figures go back to "0".
void Tcobrix::SpeedButton3Click()
{
    for (QLineEdit *box : {d, direccion, tlf, poblacion, dni})
        box->clear();
    for (QLineEdit *box : concepto)
        box->clear();
    for (QLineEdit *box : {suma, ivatotal, total})
        box->setText(QStringLiteral("0"));
    // The columns are copied here, but they hold pointers, so the boxes changed are those of the
    // form.
    for (const auto &column : {cant, precio, final}) {
        for (QLineEdit *box : column)
            box->setText(QStringLiteral("0"));
    }
    // The next number follows from the one in the box, which the user may have changed, not from
    // the settings file.
    factura->setText(InvoiceNumber::next(factura->text()));
}

bool Tcobrix::printTo(QPrinter &printer) const
{
    return printout().print(printer, page());
}

// Takes the texts as they stand, so a figure edited after the last calculation is printed as
// typed.
InvoicePage Tcobrix::page() const
{
    InvoicePage page;
    page.number = factura->text();
    page.date = fecha->text();
    page.issuer = issuer();
    page.client = d->text();
    page.address = direccion->text();
    page.phone = tlf->text();
    page.town = poblacion->text();
    page.taxId = dni->text();
    // The order is concept, quantity, price, amount; with all four being text, a swap would
    // compile and print in the wrong columns.
    for (int i = 0; i < InvoicePage::RowCount; ++i)
        page.rows[i] = {concepto[i]->text(), cant[i]->text(), precio[i]->text(), final[i]->text()};
    page.sum = suma->text();
    page.rate = iva->text();
    page.tax = ivatotal->text();
    page.total = total->text();
    page.currency = moneda->currentText();
    return page;
}

// Leaves out the concepts, which play no part in the sums. The figures stay text here, so a badly
// typed one does not fail until the calculation.
InvoiceLines Tcobrix::lines() const
{
    InvoiceLines sheet;
    for (int i = 0; i < InvoiceLines::RowCount; ++i) {
        sheet.quantities[i] = cant[i]->text();
        sheet.prices[i] = precio[i]->text();
        sheet.amounts[i] = final[i]->text();
    }
    sheet.sum = suma->text();
    sheet.rate = iva->text();
    sheet.tax = ivatotal->text();
    sheet.total = total->text();
    return sheet;
}

// Has to write the same fields that lines() reads, or a calculated value would not reach the form.
void Tcobrix::setLines(const InvoiceLines &sheet)
{
    for (int i = 0; i < InvoiceLines::RowCount; ++i) {
        cant[i]->setText(sheet.quantities[i]);
        precio[i]->setText(sheet.prices[i]);
        final[i]->setText(sheet.amounts[i]);
    }
    suma->setText(sheet.sum);
    iva->setText(sheet.rate);
    ivatotal->setText(sheet.tax);
    total->setText(sheet.total);
}

InvoiceSettings::Issuer Tcobrix::issuer() const
{
    InvoiceSettings::Issuer lines;
    for (int i = 0; i < InvoiceSettings::IssuerLines; ++i)
        lines[i] = dats[i]->text();
    return lines;
}

// Looks the text up, with exact case, instead of trusting the box's current index, which need not
// match the text shown.
int Tcobrix::currencyIndex() const
{
    return moneda->findText(moneda->currentText());
}

// Made anew for each job, so the fonts are read at that moment. They go in by position: normal,
// blue, green, then that of the first issuer line.
InvoicePrintout Tcobrix::printout() const
{
    return InvoicePrintout(
        {PrintFontCarriers::fontOf(fuentenormal), PrintFontCarriers::fontOf(fuenteazul),
         PrintFontCarriers::fontOf(fuenteverde), PrintFontCarriers::fontOf(dats[0])});
}
