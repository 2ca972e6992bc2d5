#include "windows/Thandles.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "platform/DesktopWindows.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowProbe.h"
#include "windows/WindowManipulator.h"
#include "windows/WindowOutline.h"
#include "windows/WindowReport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int clientWidth = 495;
constexpr int shortClientHeight = 227; // outer 263 with the title bar
constexpr int shortOuterHeight = 263;
constexpr int tallOuterHeight = 530;

QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("background: white;"));
    return edit;
}

std::optional<int> whole(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    try {
        return LocaleText::toInt(*text);
    } catch (const ConvertError &) {
        return std::nullopt;
    }
}

} // namespace

ThandlesDesktop ThandlesDesktop::real()
{
    return {createSyntheticInput(), createWindowProbe(), createDesktopWindows()};
}

Thandles::Thandles(ToolHost &host, QWidget *owner) : Thandles(host, owner, ThandlesDesktop::real())
{}

Thandles::Thandles(ToolHost &, QWidget *owner, ThandlesDesktop desktop)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      m_desktop(std::move(desktop)),
      m_manipulator(std::make_unique<WindowManipulator>(*m_desktop.windows)),
      m_outline(std::make_unique<WindowOutline>())
{
    setObjectName(QStringLiteral("Thandles"));
    setWindowTitle(QStringLiteral("KorHandle 1.3"));
    setStyleSheet(QStringLiteral("Thandles { background: white; }"));
    buildControls();
    connectMenu();
    setFixedSize(clientWidth, shortClientHeight);
    ScreenCentre::place(*this);
}

Thandles::~Thandles() = default;

void Thandles::buildControls()
{
    auto *inspector = new QWidget(this);
    inspector->setGeometry(0, 0, clientWidth, shortClientHeight);
    auto *grid = new QGridLayout(inspector);
    Edit2 = field(QStringLiteral("Edit2"), inspector);
    Edit3 = field(QStringLiteral("Edit3"), inspector);
    Edit4 = field(QStringLiteral("Edit4"), inspector);
    Edit1 = field(QStringLiteral("Edit1"), inspector);
    Edit5 = field(QStringLiteral("Edit5"), inspector);
    Edit6 = field(QStringLiteral("Edit6"), inspector);
    Edit7 = field(QStringLiteral("Edit7"), inspector);
    Edit8 = field(QStringLiteral("Edit8"), inspector);
    Edit9 = field(QStringLiteral("Edit9"), inspector);
    Edit10 = field(QStringLiteral("Edit10"), inspector);
    Label3 = named(new QLabel(inspector), QStringLiteral("Label3"));
    Label3->setAutoFillBackground(true);
    Label3->setFixedSize(40, 20);

    const auto row = [&](int line, const QString &caption, QLineEdit *value, int column = 0) {
        auto *label = new QLabel(caption, inspector);
        grid->addWidget(label, line, column);
        grid->addWidget(captioned(value, label), line, column + 1);
    };
    row(0, QStringLiteral("Handle"), Edit2);
    row(1, QStringLiteral("Titulo"), Edit3);
    grid->addWidget(Edit3, 1, 1, 1, 3);
    row(2, QStringLiteral("Classname"), Edit4);
    grid->addWidget(Edit4, 2, 1, 1, 3);
    row(3, QStringLiteral("Color"), Edit1);
    grid->addWidget(Label3, 3, 2);
    row(4, QStringLiteral("X pantalla "), Edit5);
    row(4, QStringLiteral("Y pantalla"), Edit6, 2);
    row(5, QStringLiteral("X programa"), Edit7);
    row(5, QStringLiteral("Y programa"), Edit8, 2);
    row(6, QStringLiteral("Tamaño ventana:"), Edit9);
    // Width and height stand under the x and y of the window, each with its caption under it.
    grid->addWidget(Edit10, 6, 3);
    grid->addWidget(new QLabel(QStringLiteral("(ancho)"), inspector), 7, 1);
    auto *heightCaption = new QLabel(QStringLiteral("(alto)"), inspector);
    grid->addWidget(heightCaption, 7, 3);
    captioned(Edit10, heightCaption);
    Copiarinforme1 = named(new QPushButton(QStringLiteral("Copiar informe"), inspector),
                           QStringLiteral("Copiarinforme1"));
    // Pointing at the button would describe the button: the key copies with the cursor
    // still over the window looked at.
    Copiarinforme1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    Copiarinforme1->setToolTip(QStringLiteral("Copia lo que muestran los campos. Con Alt+I se "
                                              "copia sin apartar el ratón de la ventana."));
    grid->addWidget(Copiarinforme1, 0, 2, 1, 2);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Mostrar manipulador de ventanas"), inspector),
                      QStringLiteral("CheckBox1"));
    CheckBox1->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    grid->addWidget(CheckBox1, 8, 0, 1, 4);

    m_section = new QWidget(this);
    m_section->setGeometry(0, shortClientHeight, clientWidth, tallOuterHeight - shortOuterHeight);
    m_section->hide(); // uncovered by the check box
    auto *lower = new QVBoxLayout(m_section);
    ListBox1 = named(new QListWidget(m_section), QStringLiteral("ListBox1"));
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    intru = named(new QLabel(QStringLiteral("Hacer clic con el botón secundario del ratón en el "
                                            "cuadro negro para más opciones."),
                             m_section),
                  QStringLiteral("intru"));
    intru->setWordWrap(true);
    lower->addWidget(ListBox1, 1);
    lower->addWidget(intru);

    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    const auto item = [this](const QString &text, const QString &name) {
        return named(PopupMenu1->addAction(text), name);
    };
    Refrescarlista1 = item(QStringLiteral("Refrescar lista"), QStringLiteral("Refrescarlista1"));
    PopupMenu1->addSeparator();
    Cerrarventana1 = item(QStringLiteral("Cerrar ventana"), QStringLiteral("Cerrarventana1"));
    Moverventana1 = item(QStringLiteral("Mover ventana"), QStringLiteral("Moverventana1"));
    PopupMenu1->addSeparator();
    Maximizarventana1 =
        item(QStringLiteral("Maximizar ventana"), QStringLiteral("Maximizarventana1"));
    Minimizarventana1 =
        item(QStringLiteral("Minimizar ventana"), QStringLiteral("Minimizarventana1"));
    PopupMenu1->addSeparator();
    Ocultarventana1 = item(QStringLiteral("Ocultar ventana"), QStringLiteral("Ocultarventana1"));
    Mostrarventana1 = item(QStringLiteral("Mostrar ventana"), QStringLiteral("Mostrarventana1"));
    PopupMenu1->addSeparator();
    DesactivarX1 = item(QStringLiteral("Desactivar \"X\""), QStringLiteral("DesactivarX1"));
    ActivarX1 = item(QStringLiteral("Activar \"X\""), QStringLiteral("ActivarX1"));

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(200);
}

void Thandles::connectMenu()
{
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(Copiarinforme1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { Copiarinforme1Click(); }));
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](QPoint point) { PopupMenu1->popup(ListBox1->mapToGlobal(point)); });
    connect(Refrescarlista1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Refrescarlista1Click(); }));
    connect(Cerrarventana1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Cerrarventana1Click(); }));
    connect(Moverventana1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Moverventana1Click(); }));
    const auto onSelected = [this](QAction *action,
                                   void (WindowManipulator::*act)(const QString &)) {
        connect(action, &QAction::triggered, this,
                ErrorGuard::guarded([this, act] { (m_manipulator.get()->*act)(selectedTitle()); }));
    };
    onSelected(Maximizarventana1, &WindowManipulator::maximise);
    onSelected(Minimizarventana1, &WindowManipulator::minimise);
    onSelected(Ocultarventana1, &WindowManipulator::hide);
    onSelected(Mostrarventana1, &WindowManipulator::show);
    connect(DesactivarX1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { DesactivarX1Click(); }));
    connect(ActivarX1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { ActivarX1Click(); }));
}

void Thandles::showEvent(QShowEvent *event)
{
    Timer1->start();
    QWidget::showEvent(event);
}

void Thandles::hideEvent(QHideEvent *event)
{
    Timer1->stop();
    m_outline->hide();
    QWidget::hideEvent(event);
}

void Thandles::Timer1Timer()
{
    const std::optional<QPoint> cursor = m_desktop.pointer->cursorPosition();
    if (!cursor)
        return;
    if (m_outline->covers(*cursor)) {
        // It would be described itself; what it hides is sampled once drawn again.
        m_outline->hide();
        return;
    }
    m_shown = WindowSample::take(*m_desktop.probe, *cursor);
    const WindowSample &sample = m_shown;
    Edit2->setText(sample.handle);
    Edit5->setText(sample.screenX);
    Edit6->setText(sample.screenY);
    Edit9->setText(sample.width);
    Edit10->setText(sample.height);
    Edit7->setText(sample.windowX);
    Edit8->setText(sample.windowY);
    Edit1->setText(sample.colour);
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::Window, sample.swatch);
    Label3->setPalette(palette);
    Edit4->setText(sample.className);
    Edit3->setText(sample.title);
    m_outline->surround(sample.window ? sample.outer : QRect());
}

void Thandles::Copiarinforme1Click()
{
    QGuiApplication::clipboard()->setText(WindowReport::text(m_shown, *m_desktop.probe));
}

void Thandles::CheckBox1Click()
{
    // The heights are those of the whole window; the frame keeps its own share.
    const int frame =
        isVisible() ? frameGeometry().height() - height() : shortOuterHeight - shortClientHeight;
    const int outerHeight = CheckBox1->isChecked() ? tallOuterHeight : shortOuterHeight;
    setFixedSize(clientWidth, outerHeight - frame);
    m_section->setVisible(CheckBox1->isChecked());
    keepInWorkArea(outerHeight);
}

void Thandles::keepInWorkArea(int outerHeight)
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    // Taller, the window grows downwards; on a short screen it would run past the bottom.
    const QRect area = shownOn->availableGeometry();
    const QPoint corner = frameGeometry().topLeft();
    const int top = std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - outerHeight));
    if (top != corner.y())
        move(corner.x(), top);
}

void Thandles::DesactivarX1Click()
{
    if (!m_manipulator->setCloseCommand(selectedTitle(), false))
        Prompter::instance().message(
            QStringLiteral("El gestor de ventanas no ha quitado el botón de cerrar: esa ventana "
                           "se sigue pudiendo cerrar."));
}

void Thandles::ActivarX1Click()
{
    if (!m_manipulator->setCloseCommand(selectedTitle(), true))
        Prompter::instance().message(
            QStringLiteral("El gestor de ventanas no ha devuelto el botón de cerrar a esa "
                           "ventana."));
}

QString Thandles::selectedTitle() const
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        throw ListError(-1);
    return item->text();
}

void Thandles::Refrescarlista1Click()
{
    ListBox1->clear();
    ListBox1->addItems(m_manipulator->titles());
}

void Thandles::Cerrarventana1Click()
{
    const QString title = selectedTitle();
    delete ListBox1->takeItem(ListBox1->currentRow());
    m_manipulator->close(title);
}

void Thandles::Moverventana1Click()
{
    const QString title = selectedTitle();
    Prompter &prompter = Prompter::instance();
    const QString caption = QStringLiteral("Mover ventana a las coordenadas");
    const std::optional<int> left = whole(prompter.input(caption, QStringLiteral("Coordenada X ")));
    const std::optional<int> top = whole(prompter.input(caption, QStringLiteral("Coordenada Y ")));
    if (!left || !top) {
        prompter.message(QStringLiteral("Coordenadas mal puestas"));
        return;
    }
    m_manipulator->move(title, QPoint(*left, *top));
}
