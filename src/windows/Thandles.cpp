#include "windows/Thandles.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "platform/ColourPicker.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopWindows.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowProbe.h"
#include "windows/WindowManipulator.h"
#include "windows/WindowOutline.h"
#include "windows/WindowReport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int clientWidth = 495;
constexpr int shortClientHeight = 227; // outer 263 with the title bar
constexpr int shortOuterHeight = 263;
constexpr int tallOuterHeight = 530;
// A row keeps the window it was listed from and its whole title; it shows at most 254 characters.
constexpr int rowWindow = Qt::UserRole;
constexpr int rowTitle = Qt::UserRole + 1;

// The edit belongs to `parent`, so the pointers kept in the class are not deleted by it.
QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("background: white;"));
    return edit;
}

// Folds a missing answer and text that is no whole number into the same nullopt, so the caller
// needs a single test; exceptions other than ConvertError pass through.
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

// The suite's own frames and markers: windows that take no input are nobody's to manipulate.
bool isSuiteHelper(WindowId window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWindow *own) {
        return own->handle() && own->flags().testFlag(Qt::WindowTransparentForInput) &&
               own->winId() == WId(window);
    });
}

} // namespace

ThandlesDesktop ThandlesDesktop::real()
{
    // Only the desktop's portal hands the key out without taking it from other programs; on
    // Wayland without one, the session's hot keys say why there is none.
    std::unique_ptr<GlobalHotKeys> hotKeys;
    if (DesktopSession::portalOffers(DesktopSession::Service::HotKeys) ||
        DesktopSession::kind() == DesktopSession::Kind::Wayland)
        hotKeys = createGlobalHotKeys();
    return {createPointerReader(), createWindowProbe(), createDesktopWindows(),
            createColourPicker(), std::move(hotKeys)};
}

Thandles::Thandles(ToolHost &host, QWidget *owner) : Thandles(host, owner, ThandlesDesktop::real())
{}

Thandles::Thandles(ToolHost &, QWidget *owner, ThandlesDesktop desktop)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      m_desktop(std::move(desktop)), m_outline(std::make_unique<WindowOutline>())
{
    m_manipulator = std::make_unique<WindowManipulator>(*m_desktop.windows, isSuiteHelper);
    setObjectName(QStringLiteral("Thandles"));
    setWindowTitle(QStringLiteral("KorHandle 1.3"));
    setStyleSheet(QStringLiteral("Thandles { background: white; }"));
    buildControls();
    connectMenu();
    if (m_desktop.hotKeys) {
        m_desktop.hotKeys->setDescription(
            reportKey, QStringLiteral("KorHandle: copiar el informe de la ventana señalada"));
        connect(m_desktop.hotKeys.get(), &GlobalHotKeys::activated, this,
                ErrorGuard::guarded([this](int id) {
                    // Only what is being sampled is reported.
                    if (id == reportKey && isVisible())
                        Copiarinforme1Click();
                }));
    }
    setFixedSize(clientWidth, shortClientHeight);
    ScreenCentre::place(*this);
}

// Defined here because the unique_ptr members need the complete types to delete them, and the
// header merely declares those.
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
    if (m_desktop.picker) {
        // The desktop gives the colour only of a point the user clicks.
        auto *pick = named(new QPushButton(QStringLiteral("Elegir color"), inspector),
                           QStringLiteral("ElegirColor"));
        grid->addWidget(pick, 3, 3);
        connect(pick, &QPushButton::clicked, this, ErrorGuard::guarded([this] { pickColour(); }));
    }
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
    grid->addWidget(CheckBox1, 8, 0, 1, 3);
    copiado = named(new QLabel(inspector), QStringLiteral("copiado"));
    grid->addWidget(copiado, 8, 3);

    m_section = new QWidget(this);
    m_section->setGeometry(0, shortClientHeight, clientWidth, tallOuterHeight - shortOuterHeight);
    m_section->hide(); // uncovered by the check box
    auto *lower = new QVBoxLayout(m_section);
    ListBox1 = spoken(named(new QListWidget(m_section), QStringLiteral("ListBox1")),
                      QStringLiteral("Ventanas abiertas"));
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
    m_copiedShown = new QTimer(this);
    m_copiedShown->setSingleShot(true);
    m_copiedShown->setInterval(3000);
}

void Thandles::connectMenu()
{
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    connect(CheckBox1, &QCheckBox::toggled, this,
            ErrorGuard::guarded([this] { CheckBox1Click(); }));
    connect(Copiarinforme1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { Copiarinforme1Click(); }));
    connect(m_copiedShown, &QTimer::timeout, this, [this] { copiado->setText(m_reportKeyHint); });
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](QPoint point) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(point)); });
    // The menu key and Shift+F10 open the menu at the selected row, not where the mouse is.
    ListBox1->installEventFilter(this);
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), ListBox1);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] { popupAtSelectedRow(); });
    connect(Refrescarlista1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Refrescarlista1Click(); }));
    connect(Cerrarventana1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Cerrarventana1Click(); }));
    connect(Moverventana1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { Moverventana1Click(); }));
    const auto onSelected = [this](QAction *action,
                                   void (WindowManipulator::*act)(const WindowManipulator::Row &)) {
        connect(action, &QAction::triggered, this,
                ErrorGuard::guarded([this, act] { (m_manipulator.get()->*act)(selectedRow()); }));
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
    // The desktop may ask the user first: never from inside the show.
    QTimer::singleShot(0, this, ErrorGuard::guarded([this] { takeReportKey(); }));
}

void Thandles::takeReportKey()
{
    if (!isVisible())
        return;
    QString keyWithheld;
    if (m_desktop.hotKeys) {
        const QPointer<Thandles> alive(this);
        const bool taken = m_desktop.hotKeys->registerHotKey(reportKey, Qt::AltModifier, Qt::Key_I);
        if (!alive)
            return;
        if (taken && !isVisible()) // hidden while the desktop asked
            m_desktop.hotKeys->unregisterHotKey(reportKey);
        // The desktop may have let the user choose other keys: the window names those.
        const QString trigger = m_desktop.hotKeys->trigger(reportKey).isEmpty()
                                    ? QStringLiteral("Alt+I")
                                    : m_desktop.hotKeys->trigger(reportKey);
        m_reportKeyHint = taken ? QStringLiteral("%1 = copiar informe").arg(trigger) : QString();
        if (!m_copiedShown->isActive())
            copiado->setText(m_reportKeyHint);
        if (taken)
            Copiarinforme1->setToolTip(QStringLiteral("Copia lo que muestran los campos. Con %1 "
                                                      "se copia desde cualquier ventana, sin "
                                                      "apartar el ratón de la que se mira.")
                                           .arg(trigger));
        else if (!m_desktop.hotKeys->sessionNotice().isEmpty())
            keyWithheld = m_desktop.hotKeys->sessionNotice() +
                          QStringLiteral(" Alt+I copia el informe solo mientras KorHandle es la "
                                         "ventana activa.");
    }
    // What this session cannot read is said once, not with every sample.
    if (m_sessionNoticeShown)
        return;
    QStringList withheld;
    for (const QString &notice :
         {m_desktop.probe->sessionNotice(), m_desktop.windows->sessionNotice(), keyWithheld}) {
        if (!notice.isEmpty() && !withheld.join(QLatin1Char(' ')).contains(notice))
            withheld << notice;
    }
    if (withheld.isEmpty())
        return;
    m_sessionNoticeShown = true;
    Prompter::instance().message(withheld.join(QLatin1Char(' ')));
}

void Thandles::hideEvent(QHideEvent *event)
{
    Timer1->stop();
    if (m_desktop.hotKeys)
        m_desktop.hotKeys->unregisterHotKey(reportKey);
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
    // Never across this window's own fields, which stay on top of whatever they describe.
    m_outline->surround(sample.window ? sample.outer : QRect(), frameGeometry());
}

void Thandles::pickColour()
{
    const std::optional<QRgb> colour = m_desktop.picker->pick();
    if (!colour) {
        if (!m_desktop.picker->sessionNotice().isEmpty())
            Prompter::instance().message(m_desktop.picker->sessionNotice());
        return;
    }
    m_shown.pixel = colour;
    m_shown.colour = WindowSample::colourText(colour);
    m_shown.swatch = QColor(*colour);
    Edit1->setText(m_shown.colour);
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::Window, m_shown.swatch);
    Label3->setPalette(palette);
}

void Thandles::Copiarinforme1Click()
{
    QGuiApplication::clipboard()->setText(WindowReport::text(m_shown, *m_desktop.probe));
    copiado->setText(QStringLiteral("Informe copiado"));
    m_copiedShown->start();
}

bool Thandles::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        popupAtSelectedRow();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Thandles::popupAtSelectedRow()
{
    const QRect row = ListBox1->visualItemRect(ListBox1->currentItem());
    const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at));
    // From the keyboard the first item is chosen at once, so a screen reader reads it out.
    for (QAction *action : PopupMenu1->actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            PopupMenu1->setActiveAction(action);
            break;
        }
    }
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
    // An empty list would only say "press Refrescar lista" in a roundabout way.
    if (CheckBox1->isChecked())
        Refrescarlista1Click();
}

// Clamps the top edge and leaves x alone. In a work area from y 0 to 767, a window 530 high at y
// 400 moves to 767 + 1 - 530 = 238; the 1 is there because bottom() is the last row inside. If the
// area is lower than the window, the outer max() prefers the area's top, so the title bar stays
// reachable.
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
    if (!m_manipulator->setCloseCommand(selectedRow(), false))
        Prompter::instance().message(
            QStringLiteral("El gestor de ventanas no ha quitado el botón de cerrar: esa ventana "
                           "se sigue pudiendo cerrar."));
}

void Thandles::ActivarX1Click()
{
    if (!m_manipulator->setCloseCommand(selectedRow(), true))
        Prompter::instance().message(
            QStringLiteral("El gestor de ventanas no ha devuelto el botón de cerrar a esa "
                           "ventana."));
}

WindowManipulator::Row Thandles::selectedRow() const
{
    QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        throw ListError(-1);
    return {item->data(rowWindow).value<WindowId>(), item->data(rowTitle).toString()};
}

void Thandles::Refrescarlista1Click()
{
    ListBox1->clear();
    for (const WindowManipulator::Row &row : m_manipulator->rows()) {
        auto *item = new QListWidgetItem(WindowManipulator::shown(row), ListBox1);
        item->setData(rowWindow, QVariant::fromValue(row.window));
        item->setData(rowTitle, row.title);
    }
}

void Thandles::Cerrarventana1Click()
{
    const WindowManipulator::Row row = selectedRow();
    delete ListBox1->takeItem(ListBox1->currentRow());
    m_manipulator->close(row);
}

void Thandles::Moverventana1Click()
{
    const WindowManipulator::Row row = selectedRow();
    Prompter &prompter = Prompter::instance();
    const QString caption = QStringLiteral("Mover ventana a las coordenadas");
    const std::optional<int> left = whole(prompter.input(caption, QStringLiteral("Coordenada X ")));
    const std::optional<int> top = whole(prompter.input(caption, QStringLiteral("Coordenada Y ")));
    if (!left || !top) {
        prompter.message(QStringLiteral("Coordenadas mal puestas"));
        return;
    }
    m_manipulator->move(row, QPoint(*left, *top));
}
