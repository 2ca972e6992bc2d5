#include "invoice/Tcobrix.h"

#include "common/AtomicFile.h"
#include "common/ControlNames.h"
#include "common/Cp1252.h"
#include "common/ErrorGuard.h"
#include "common/IniFile.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"
#include "common/WhiteBackground.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/InvoiceTotals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>

#include <cerrno>

namespace {

const QColor Accent(37, 53, 94);
const QColor Navy(0, 0, 128);
const QColor Green(0, 128, 0);

QFont formFont(int points, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *box = named(new QLineEdit(text, parent), name);
    box->setGeometry(geometry);
    return box;
}

// A box the user may type into but Tab passes over.
QLineEdit *resultEdit(QWidget *parent, const QString &name, const QRect &geometry)
{
    QLineEdit *box = edit(parent, name, QStringLiteral("0"), geometry);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *caption = new QLabel(text, parent);
    caption->setGeometry(geometry);
    return caption;
}

QLabel *rightAligned(QLabel *caption)
{
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

template <std::size_t Rows>
void captionColumn(const std::array<QLineEdit *, Rows> &column, QLabel *heading)
{
    captioned(column[0], heading);
    for (QLineEdit *box : column)
        box->setAccessibleDescription(captionText(*heading));
}

QLabel *heading(QWidget *parent, const QString &text, const QRect &geometry)
{
    QLabel *caption = label(parent, text, geometry);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(QStringLiteral("background: rgb(37, 53, 94); color: white; "
                                          "font-weight: bold; font-size: 11px;"));
    return caption;
}

QFrame *panel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *frame = named(new QFrame(parent), name, false);
    frame->setGeometry(geometry);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid rgb(37, 53, 94); }").arg(name));
    return frame;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QRect &geometry)
{
    auto *speedButton = named(new QPushButton(caption, parent), name, false);
    speedButton->setGeometry(geometry);
    return speedButton;
}

InvoicePrintout::PrintFont printFont(const QLineEdit *carrier)
{
    return {carrier->font(), carrier->palette().color(QPalette::Text)};
}

} // namespace

Tcobrix::Tcobrix(ToolHost &host, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_host(host), m_remember(InvoiceSettings::section()), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("Tcobrix"));
    setWindowTitle(QStringLiteral("Cobrix! 1.1"));
    setFixedSize(780, 632);
    WhiteBackground::paint(*this);

    // Created in tab order.
    buildIssuerPanel();
    buildClientPanel();
    buildLinesPanel();
    buildOtherData();
    buildBottomPanel();
    buildPrintFonts();

    // The form sees the arrow keys before the focused control does.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->window() == this)
            child->installEventFilter(this);
    }

    ScreenCentre::place(*this);
}

void Tcobrix::buildIssuerPanel()
{
    Panel3 = panel(this, QStringLiteral("Panel3"), QRect(8, 8, 300, 176));
    for (int i = 0; i < InvoiceSettings::IssuerLines; ++i) {
        dats[i] = edit(Panel3, QStringLiteral("dats%1").arg(i + 1), QStringLiteral("Tusdatos"),
                       QRect(10, 10 + 32 * i, 280, 28));
        dats[i]->setFont(formFont(12, true));
        setTextColor(dats[i], Navy);
    }
}

void Tcobrix::buildClientPanel()
{
    Panel1 = panel(this, QStringLiteral("Panel1"), QRect(316, 8, 456, 176));
    const QStringList captions{
        QStringLiteral("Don/ña .........."), QStringLiteral("Dirección ......"),
        QStringLiteral("Teléfono ......."), QStringLiteral("Población ....."),
        QStringLiteral("C.I.F o N.I.F ...")};
    const QStringList names{QStringLiteral("d"), QStringLiteral("direccion"), QStringLiteral("tlf"),
                            QStringLiteral("poblacion"), QStringLiteral("dni")};
    std::array<QLineEdit **, 5> boxes{&d, &direccion, &tlf, &poblacion, &dni};
    for (int i = 0; i < int(boxes.size()); ++i) {
        *boxes[i] = edit(Panel1, names[i], QString(), QRect(124, 10 + 32 * i, 322, 28));
        captioned(*boxes[i], label(Panel1, captions[i], QRect(10, 12 + 32 * i, 110, 24)));
    }
}

void Tcobrix::buildLinesPanel()
{
    Panel2 = panel(this, QStringLiteral("Panel2"), QRect(8, 192, 600, 376));
    QLabel *quantityHeading = heading(Panel2, QStringLiteral("CANT."), QRect(8, 6, 64, 20));
    QLabel *conceptHeading = heading(Panel2, QStringLiteral("CONCEPTOS"), QRect(76, 6, 300, 20));
    QLabel *priceHeading = heading(Panel2, QStringLiteral("PRECIO UNIDAD"), QRect(380, 6, 104, 20));
    QLabel *amountHeading = heading(Panel2, QStringLiteral("IMPORTE"), QRect(488, 6, 104, 20));
    for (int i = 0; i < InvoiceLines::RowCount; ++i) {
        const int y = 30 + 28 * i;
        const QString row = QString::number(i + 1);
        cant[i] =
            edit(Panel2, QStringLiteral("cant") + row, QStringLiteral("0"), QRect(8, y, 64, 26));
        concepto[i] =
            edit(Panel2, QStringLiteral("concepto") + row, QString(), QRect(76, y, 300, 26));
        precio[i] = edit(Panel2, QStringLiteral("precio") + row, QStringLiteral("0"),
                         QRect(380, y, 104, 26));
        final[i] = resultEdit(Panel2, QStringLiteral("final") + row, QRect(488, y, 104, 26));
    }
    // The heading stands above the first row only, but names the whole column.
    captionColumn(cant, quantityHeading);
    captionColumn(concepto, conceptHeading);
    captionColumn(precio, priceHeading);
    captionColumn(final, amountHeading);
    suma = resultEdit(Panel2, QStringLiteral("suma"), QRect(488, 287, 104, 26));
    captioned(suma, rightAligned(label(Panel2, QStringLiteral("SUMA "), QRect(380, 288, 104, 24))));
    iva = edit(Panel2, QStringLiteral("iva"), QStringLiteral("16"), QRect(444, 315, 40, 26));
    captioned(iva, rightAligned(
                       label(Panel2, QStringLiteral("IVA        %  "), QRect(300, 316, 140, 24))));
    ivatotal = resultEdit(Panel2, QStringLiteral("ivatotal"), QRect(488, 315, 104, 26));
    total = resultEdit(Panel2, QStringLiteral("total"), QRect(488, 343, 104, 26));
    captioned(total,
              rightAligned(label(Panel2, QStringLiteral("TOTAL"), QRect(380, 344, 104, 24))));
}

void Tcobrix::buildOtherData()
{
    GroupBox1 = named(new QGroupBox(QStringLiteral(" Otros datos "), this),
                      QStringLiteral("GroupBox1"), false);
    GroupBox1->setGeometry(616, 192, 156, 220);
    fecha = edit(GroupBox1, QStringLiteral("fecha"), QString(), QRect(10, 48, 136, 26));
    captioned(fecha, label(GroupBox1, QStringLiteral("Fecha :"), QRect(10, 26, 136, 20)));
    factura =
        edit(GroupBox1, QStringLiteral("factura"), QStringLiteral("1"), QRect(10, 106, 136, 26));
    captioned(factura, label(GroupBox1, QStringLiteral("FACTURA Nº "), QRect(10, 84, 136, 20)));
    factura->setMaxLength(InvoiceNumber::maximumDigits);
    auto *picture = new QLabel(GroupBox1);
    picture->setGeometry(58, 148, 40, 40);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(40, 40));

    SpeedButton4 = button(this, QStringLiteral("SpeedButton4"), QStringLiteral("Guardar PDF"),
                          QRect(616, 420, 156, 32));
    connect(SpeedButton4, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton4Click(); }));
}

void Tcobrix::buildBottomPanel()
{
    Panel4 = panel(this, QStringLiteral("Panel4"), QRect(8, 576, 764, 48));
    recuerdaono = named(new QCheckBox(QStringLiteral("Recordar datos al salir"), Panel4),
                        QStringLiteral("recuerdaono"), false);
    recuerdaono->setGeometry(10, 12, 190, 24);
    SpeedButton3 = button(Panel4, QStringLiteral("SpeedButton3"), QStringLiteral("Nueva Factura"),
                          QRect(210, 8, 130, 32));
    SpeedButton1 = button(Panel4, QStringLiteral("SpeedButton1"), QStringLiteral("Calcular"),
                          QRect(350, 8, 130, 32));
    SpeedButton2 = button(Panel4, QStringLiteral("SpeedButton2"), QStringLiteral("Imprimir"),
                          QRect(490, 8, 130, 32));
    moneda = named(new QComboBox(Panel4), QStringLiteral("moneda"));
    moneda->setGeometry(630, 10, 124, 28);
    moneda->setEditable(true);
    moneda->setInsertPolicy(QComboBox::NoInsert);
    moneda->addItems({QStringLiteral("Euros"), QStringLiteral("Pesos")});
    moneda->setCurrentIndex(0);

    connect(recuerdaono, &QCheckBox::clicked, this,
            ErrorGuard::guarded([this](bool checked) { recuerdaonoMouseUp(checked); }));
    connect(SpeedButton1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton3Click(); }));
}

void Tcobrix::buildPrintFonts()
{
    const auto carrier = [this](const QString &name, bool bold, const QColor &color) {
        QLineEdit *box = edit(this, name, QStringLiteral("Tamaño de fuente"), QRect(0, 0, 120, 24));
        box->setFont(formFont(13, bold));
        setTextColor(box, color);
        box->hide();
        return box;
    };
    fuentenormal = carrier(QStringLiteral("fuentenormal"), false, Qt::black);
    fuenteazul = carrier(QStringLiteral("fuenteazul"), true, Navy);
    fuenteverde = carrier(QStringLiteral("fuenteverde"), true, Green);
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
    ErrorGuard::run([this] { FormClose(); });
    QWidget::closeEvent(event);
}

bool Tcobrix::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Tcobrix::FormShow()
{
    const IniFile ini(m_host.settingsPath());
    bool ticked = recuerdaono->isChecked();
    const bool remembered = m_remember.load(ini, ticked);
    recuerdaono->setChecked(ticked);
    if (remembered) {
        const InvoiceSettings::Issuer issuer = InvoiceSettings::readIssuer(ini);
        for (int i = 0; i < InvoiceSettings::IssuerLines; ++i)
            dats[i]->setText(issuer[i]);
        factura->setText(InvoiceSettings::readNextNumber(ini));
        // An index outside the list leaves no entry selected.
        const int index = InvoiceSettings::readCurrency(ini);
        moneda->setCurrentIndex(index >= 0 && index < moneda->count() ? index : -1);
    }
    fecha->setText(LocaleText::shortDate(QDate::currentDate()));
}

void Tcobrix::FormClose()
{
    IniFile ini(m_host.settingsPath());
    if (!m_remember.beginSave(ini, recuerdaono->isChecked()))
        return;
    InvoiceSettings::write(ini, issuer(), factura->text(), currencyIndex());
    // The settings file is Windows-1252: say which boxes lost characters on the way.
    QStringList changed;
    for (int i = 0; i < InvoiceSettings::IssuerLines; ++i) {
        if (!Cp1252::holds(dats[i]->text()))
            changed << QStringLiteral("Tus datos, línea %1").arg(i + 1);
    }
    if (!Cp1252::holds(factura->text()))
        changed << QStringLiteral("FACTURA Nº");
    if (!changed.isEmpty())
        Prompter::instance().message(unsavableTextMessage(changed));
}

QString Tcobrix::unsavableTextMessage(const QStringList &boxes)
{
    return QStringLiteral("Estos datos tienen caracteres que el archivo de configuración no "
                          "admite y se han guardado con \"?\" en su lugar: %1")
        .arg(boxes.join(QStringLiteral(", ")));
}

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
    InvoiceLines sheet = lines();
    // What was computed before a conversion failed stays on the form.
    const auto writeBack = qScopeGuard([&] { setLines(sheet); });
    InvoiceTotals::calculate(sheet);
}

void Tcobrix::SpeedButton2Click()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A failed job is dropped without a message; the form keeps its contents.
    printTo(m_printer);
}

void Tcobrix::SpeedButton4Click()
{
    const QString path = Prompter::instance().saveFileName(QStringLiteral("Guardar PDF"), QString(),
                                                           QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // The printer's own page and resolution, so the file is the page the printer would get.
    const std::optional<QByteArray> document =
        printout().pdf(m_printer.pageLayout(), m_printer.resolution(), page());
    if (!document)
        throw InOutError(EIO);
    if (!AtomicFile::replace(path, *document))
        throw InOutError(errno);
}

void Tcobrix::SpeedButton3Click()
{
    for (QLineEdit *box : {d, direccion, tlf, poblacion, dni})
        box->clear();
    for (QLineEdit *box : concepto)
        box->clear();
    for (QLineEdit *box : {suma, ivatotal, total})
        box->setText(QStringLiteral("0"));
    for (const auto &column : {cant, precio, final}) {
        for (QLineEdit *box : column)
            box->setText(QStringLiteral("0"));
    }
    factura->setText(InvoiceNumber::next(factura->text()));
}

bool Tcobrix::printTo(QPrinter &printer) const
{
    return printout().print(printer, page());
}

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
    for (int i = 0; i < InvoicePage::RowCount; ++i)
        page.rows[i] = {concepto[i]->text(), cant[i]->text(), precio[i]->text(), final[i]->text()};
    page.sum = suma->text();
    page.rate = iva->text();
    page.tax = ivatotal->text();
    page.total = total->text();
    page.currency = moneda->currentText();
    return page;
}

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

int Tcobrix::currencyIndex() const
{
    return moneda->findText(moneda->currentText());
}

InvoicePrintout Tcobrix::printout() const
{
    return InvoicePrintout({printFont(fuentenormal), printFont(fuenteazul), printFont(fuenteverde),
                            printFont(dats[0])});
}
