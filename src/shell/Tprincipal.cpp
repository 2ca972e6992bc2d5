#include "shell/Tprincipal.h"

#include "common/BuiltInImage.h"
#include "common/ControlNames.h"
#include "common/Deployment.h"
#include "common/ErrorGuard.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "shell/BuiltInPixels.h"
#include "shell/Tinstrucciones.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <vector>

namespace {

const QColor Accent(37, 53, 94);

// A tool button's glyph: the first letter of its caption on the suite's accent colour.
QIcon glyph(const QString &caption)
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Accent);
    painter.drawRoundedRect(QRectF(1, 1, 26, 26), 6, 6);
    QFont letter = painter.font();
    letter.setPixelSize(17);
    letter.setBold(true);
    painter.setFont(letter);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 28, 28), Qt::AlignCenter, caption.left(1).toUpper());
    return QIcon(pixmap);
}

void paintWhite(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    widget->setPalette(white);
}

} // namespace

Tprincipal::Tprincipal(LauncherOptions options, QWidget *parent)
    : QFrame(parent), m_options(std::move(options)), m_instance(m_options.markerPath),
      m_tools(*this, this), Image1(new QLabel(this)), Panel2(new QWidget(this)),
      SpeedButton2(new QToolButton(Panel2)), SpeedButton3(new QToolButton(Panel2)),
      CheckBox1(new QCheckBox(Panel2)), PageControl1(new QTabWidget(this)),
      Panel1(new QLabel(this)), dndarchivo(new QLineEdit(this)), Timer2(new QTimer(this)),
      Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("Tprincipal"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint);
    // No title bar shows it; screen readers and window lists name the launcher by it.
    setWindowTitle(QStringLiteral("Korvanix"));
    // The thin border lies outside the 576 x 201 client area, as a title-less frame's would; the
    // area is wider only where the desktop's font needs it for the longest hint.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    paintWhite(this);
    QFont italic = Panel1->font();
    italic.setPixelSize(11);
    italic.setItalic(true);
    Panel1->setFont(italic);
    Panel1->setIndent(4);
    m_clientWidth = clientWidthForHints();
    setFixedSize(m_clientWidth + 2, 203);

    buildTopRow();
    buildTabs();

    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(1, 184, m_clientWidth, 18);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette panelColours = Panel1->palette();
    panelColours.setColor(QPalette::WindowText, Accent);
    Panel1->setPalette(panelColours);
    paintWhite(Panel1);
    Panel1->setText(restingNotice());
    m_dragger.watch(Panel1);

    dndarchivo->setObjectName(QStringLiteral("dndarchivo"));
    spoken(dndarchivo, QStringLiteral("Archivo de configuración"));
    dndarchivo->setReadOnly(true);
    dndarchivo->setFocusPolicy(Qt::NoFocus);
    dndarchivo->setText(QStringLiteral("noexiste"));
    dndarchivo->hide();

    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    Timer2->setInterval(1);
    connect(Timer2, &QTimer::timeout, this, &Tprincipal::Timer2Timer);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &Tprincipal::Timer1Timer);
    connect(&m_exit, &OrderlyExit::requested, this, &Tprincipal::SpeedButton2Click);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_trayIcon)
            m_trayIcon->hide();
    });

    ScreenCentre::place(*this);
    show();
    Timer2->start();
    Timer1->start();
}

Tprincipal::~Tprincipal()
{
    // Tool windows keep the launcher as their ToolHost: they go while that part still exists.
    const auto windows = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : windows) {
        if (child->isWindow())
            delete child;
    }
}

void Tprincipal::buildTopRow()
{
    namedPicture(Image1, QStringLiteral("Image1"), QStringLiteral("Logotipo de Korvanix"));
    Image1->setGeometry(1, 1, 450, 71);
    Image1->setPixmap(QPixmap::fromImage(BuiltInPixels::banner()));
    m_dragger.watch(Image1);

    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(m_clientWidth - 125, 1, 126, 71);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("Salir"));
    SpeedButton2->setGeometry(6, 4, 112, 21);
    connect(SpeedButton2, &QToolButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton2Click(); }));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("Minimizar"));
    SpeedButton3->setGeometry(6, 27, 112, 21);
    connect(SpeedButton3, &QToolButton::clicked, this,
            ErrorGuard::guarded([this] { SpeedButton3Click(); }));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setText(QStringLiteral("Con contraseña"));
    CheckBox1->setToolTip(
        QStringLiteral("SI marcas esta opción, al minimizar korvanix se protegerá "
                       "con contraseña, para solo poder abrirse de nuevo "
                       "poniéndola."));
    CheckBox1->setGeometry(6, 50, 116, 19);
}

void Tprincipal::buildTabs()
{
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(1, 72, m_clientWidth, 112);
    PageControl1->setDocumentMode(true);
    for (const QString &tab : ToolTable::tabs()) {
        auto *page = new QWidget;
        page->setObjectName(tab);
        paintWhite(page);
        for (const ToolEntry &entry : m_options.tools) {
            if (entry.tab == tab)
                addToolButton(page, entry);
        }
        if (tab == ToolTable::tabs().constLast()) {
            auto *address = new QLabel(Deployment::makerUrl(), page);
            address->setObjectName(QStringLiteral("Label1"));
            QPalette grey = address->palette();
            grey.setColor(QPalette::WindowText, Qt::gray);
            address->setPalette(grey);
        }
        PageControl1->addTab(page, tab);
    }
    PageControl1->setCurrentIndex(0);
    layOutPage(PageControl1->widget(0));
    // The other pages are laid out, and their glyphs drawn, when they are first shown: their
    // buttons exist from the start, but measuring and painting them would delay the first frame.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { layOutPage(PageControl1->widget(index)); });
}

void Tprincipal::layOutPage(QWidget *page)
{
    if (!page || page->layout())
        return;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(2);
    for (QWidget *control : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto *button = qobject_cast<QToolButton *>(control))
            button->setIcon(glyph(button->text()));
        row->addWidget(control);
    }
    row->addStretch();
}

QToolButton *Tprincipal::addToolButton(QWidget *page, const ToolEntry &entry)
{
    auto *button = new QToolButton(page);
    button->setObjectName(entry.objectName);
    button->setText(entry.caption);
    button->setIconSize(QSize(28, 28));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumSize(102, 66);
    button->setEnabled(entry.isEnabled());
    // Read by a screen reader with the caption, and shown below when the button gets focus.
    button->setAccessibleDescription(entry.hint);
    m_hints[button] = entry.hint;
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this,
            ErrorGuard::guarded([this, &entry] { toolButtonClick(entry); }));
    return button;
}

int Tprincipal::clientWidthForHints() const
{
    const QFontMetrics metrics(Panel1->font());
    QStringList texts{restingNotice()};
    for (const ToolEntry &entry : m_options.tools)
        texts << entry.hint;
    // Shaping every text costs more than the first frame's own text: only the texts that the
    // sum of their letters' advances puts near the widest are measured whole. Kerning moves a
    // width by far less than the margin, so the widest is always among them.
    std::map<QChar, int> advances;
    std::vector<int> estimates;
    for (const QString &text : std::as_const(texts)) {
        int estimate = 0;
        for (const QChar c : text) {
            auto [at, added] = advances.try_emplace(c, 0);
            if (added)
                at->second = metrics.horizontalAdvance(c);
            estimate += at->second;
        }
        estimates.push_back(estimate);
    }
    const int most = *std::max_element(estimates.begin(), estimates.end());
    int widest = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (estimates[std::size_t(i)] * 10 >= most * 9)
            widest = std::max(widest, metrics.horizontalAdvance(texts[i]));
    }
    const int chrome = 2 * Panel1->indent() + 2 * Panel1->lineWidth() + 2;
    return std::max(576, widest + chrome);
}

QString Tprincipal::restingNotice()
{
    return QStringLiteral("Korvanix es gratuito: puedes usarlo, copiarlo y repartirlo libremente, "
                          "pero no venderlo.");
}

QString Tprincipal::secondCopyMessage()
{
    return QStringLiteral("No puedes abrir 2 Korvanix simultáneamente, y ya tienes uno abierto.");
}

QString Tprincipal::settingsPath() const
{
    return dndarchivo->text();
}

void Tprincipal::showHelp(const QStringList &lines)
{
    // Made at the first need: nothing shows it before, and its font costs at start-up.
    if (!m_help)
        m_help = new Tinstrucciones(this);
    // The tool whose help button was pressed is the active window (or owns it).
    QString tool;
    const QWidget *active = QApplication::activeWindow();
    for (const ToolEntry &entry : m_options.tools) {
        const QWidget *window = m_tools.window(entry.objectName);
        if (window && active && (window == active || window->isAncestorOf(active))) {
            tool = entry.caption;
            break;
        }
    }
    m_help->fillAndShow(lines, tool);
}

QWidget *Tprincipal::toolWindow(const QString &objectName) const
{
    return m_tools.window(objectName);
}

void Tprincipal::Timer2Timer()
{
    Timer2->stop();
    ErrorGuard::run([this] {
        Prompter &prompter = Prompter::instance();
        if (m_instance.anotherIsRunning()) {
            prompter.message(secondCopyMessage());
            QCoreApplication::exit(0);
            return;
        }
        dndarchivo->setText(m_options.settings.choose(prompter));
    });
}

void Tprincipal::Timer1Timer()
{
    Timer1->stop();
    qApp->installEventFilter(&m_hintPause);
    ensureTrayIcon(QStringLiteral("Korvanix: clic con el primer botón del ratón para mostrar"));
}

void Tprincipal::ensureTrayIcon(const QString &tip)
{
    // Only the first icon is added, so its tip stays.
    if (m_trayIcon)
        return;
    m_trayIcon =
        new QSystemTrayIcon(QIcon(BuiltInImage::png(QStringLiteral(":/korvanix-48.png"))), this);
    m_trayIcon->setObjectName(QStringLiteral("TrayIcon"));
    m_trayIcon->setToolTip(tip);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &Tprincipal::trayClick);
    m_trayIcon->show();
}

void Tprincipal::trayClick(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger)
        return;
    ErrorGuard::run([this] {
        if (m_lock.unlock(Prompter::instance()))
            restore();
    });
}

void Tprincipal::restore()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    QApplication::beep();
}

QString Tprincipal::noTrayForPasswordMessage()
{
    return QStringLiteral("Este escritorio no tiene área de notificación: Korvanix no puede "
                          "ocultarse protegido con contraseña. Desmarca \"Con contraseña\" para "
                          "minimizarlo en la barra de tareas.");
}

void Tprincipal::SpeedButton2Click()
{
    QApplication::beep();
    // A tool may still refuse the quit (a copy in progress): the launcher stays as it is until
    // the quit goes ahead.
    QCoreApplication::quit();
}

void Tprincipal::SpeedButton3Click()
{
    if (!m_options.trayAvailable()) {
        // Hidden, the launcher could not come back: it goes to the task bar, and the password
        // could not protect it there.
        if (CheckBox1->isChecked()) {
            Prompter::instance().message(noTrayForPasswordMessage());
            return;
        }
        m_lock.lock(false, Prompter::instance());
        QApplication::beep();
        showMinimized();
        return;
    }
    m_lock.lock(CheckBox1->isChecked(), Prompter::instance());
    QApplication::beep();
    hide();
}

void Tprincipal::toolButtonClick(const ToolEntry &entry)
{
    if (!entry.notice.isEmpty())
        Prompter::instance().message(entry.notice);
    m_tools.open(entry);
}

bool Tprincipal::eventFilter(QObject *watched, QEvent *event)
{
    const auto hint = m_hints.find(watched);
    if (hint != m_hints.end()) {
        // Return and Enter press the focused tool button, as Space does.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QToolButton *>(watched)->click();
                return true;
            }
        }
        // The keyboard shows the hint as the mouse does.
        if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn)
            Panel1->setText(hint->second);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::FocusOut)
            Panel1->setText(restingNotice());
    }
    return QFrame::eventFilter(watched, event);
}

void Tprincipal::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !m_options.trayAvailable())
        return;
    // The window manager's minimise: to the tray, like the Minimizar button without a password.
    ensureTrayIcon(QCoreApplication::applicationName());
    QMetaObject::invokeMethod(
        this,
        [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            hide();
        },
        Qt::QueuedConnection);
}

void Tprincipal::closeEvent(QCloseEvent *event)
{
    // The user's close (from the window manager) is a quit request, which a tool may refuse;
    // the close Qt sends while quitting goes ahead.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    QCoreApplication::quit();
}
