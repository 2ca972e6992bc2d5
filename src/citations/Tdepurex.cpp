#include "citations/Tdepurex.h"

#include "citations/CitationCapture.h"
#include "citations/CitationMessages.h"
#include "citations/CornerSlide.h"
#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "platform/GlobalHotKeys.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

Tdepurex::Tdepurex(ToolHost &host, QWidget *owner) : Tdepurex(host, createGlobalHotKeys(), owner)
{}

// Nothing of the shell is needed: the tool stores nothing and shows no help.
Tdepurex::Tdepurex([[maybe_unused]] ToolHost &host, std::unique_ptr<GlobalHotKeys> hotKeys,
                   QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_hotKeys(std::move(hotKeys))
{
    setObjectName(QStringLiteral("Tdepurex"));
    setWindowTitle(QStringLiteral(" Depurex 0.1beta"));
    WhiteBackground::paint(*this);
    setFixedSize(325, 48);

    Label1 = named(new QLabel(CitationMessages::countCaption(), this), QStringLiteral("Label1"));
    Label1->move(8, 6);
    Label1->adjustSize();
    contador = named(new QLabel(QStringLiteral("0"), this), QStringLiteral("contador"));
    contador->setGeometry(Label1->geometry().right() + 4, 6, 60, Label1->height());
    avisoCtrlX =
        named(new QLabel(CitationMessages::ctrlXTaken(), this), QStringLiteral("avisoCtrlX"));
    avisoCtrlX->setWordWrap(true);
    avisoCtrlX->hide();
    Panel1 = named(new QLabel(QStringLiteral("Pulsar las teclas \"Ctrl + X\"  para procesar el "
                                             "texto del portapapeles."),
                              this),
                   QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Plain);
    Panel1->setAlignment(Qt::AlignCenter);
    espanol = named(new QCheckBox(QStringLiteral("También citas en español"), this),
                    QStringLiteral("espanol"));
    espanol->setToolTip(QStringLiteral("Quita también citas como Jn 3,16, cf. Mt 5,3-12; Lc 6,20 "
                                       "o (Sal 23:1-4), con o sin paréntesis"));
    Deshacer = named(new QPushButton(QStringLiteral("Deshacer"), this), QStringLiteral("Deshacer"));
    Deshacer->setToolTip(QStringLiteral("Devuelve al portapapeles el texto de antes de la última "
                                        "limpieza (Ctrl+Z con esta ventana activa)"));
    Deshacer->setEnabled(false);
    auto *undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, ErrorGuard::guarded([this] { DeshacerClick(); }));
    connect(Deshacer, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { DeshacerClick(); }));
    // Wider than 325 pixels where the desktop's font needs it for the panel's text.
    setFixedSize(std::max(width(), Panel1->sizeHint().width()), height());

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    connect(m_hotKeys.get(), &GlobalHotKeys::activated, this,
            ErrorGuard::guarded([this](int id) { WMHotKey(id); }));

    FormCreate();
    int below = Label1->geometry().bottom() + 3;
    if (!avisoCtrlX->isHidden()) {
        // The notice goes between the count and the panel; the window grows to hold it.
        const int noticeWidth = width() - 16;
        avisoCtrlX->setGeometry(8, below, noticeWidth, avisoCtrlX->heightForWidth(noticeWidth));
        below = avisoCtrlX->geometry().bottom() + 3;
    }
    // The option and the undo button share a row above the panel.
    const int rowHeight = std::max(espanol->sizeHint().height(), Deshacer->sizeHint().height());
    const int buttonWidth = Deshacer->sizeHint().width();
    setFixedSize(std::max(width(), espanol->sizeHint().width() + buttonWidth + 24),
                 std::max(height(), below + rowHeight + 4 + 20));
    Deshacer->setGeometry(width() - 8 - buttonWidth, below, buttonWidth, rowHeight);
    espanol->setGeometry(8, below, Deshacer->x() - 16, rowHeight);
    Panel1->setGeometry(0, height() - 20, width(), 20);
    ScreenCentre::place(*this);
}

Tdepurex::~Tdepurex()
{
    m_hotKeys->unregisterHotKey(hotKeyId);
}

void Tdepurex::FormCreate()
{
    // A key another program holds leaves the tool without a hot key, silently; the notice
    // tells only what is true. What this session withholds from hot keys is always said.
    QStringList notice;
    m_hotKeys->setDescription(hotKeyId, QStringLiteral("Depurex: quitar las citas del texto "
                                                       "copiado"));
    if (m_hotKeys->registerHotKey(hotKeyId, Qt::ControlModifier, Qt::Key_X))
        notice << CitationMessages::ctrlXTaken();
    // The desktop may have let the user choose other keys: the panel names those.
    if (const QString trigger = m_hotKeys->trigger(hotKeyId); !trigger.isEmpty())
        Panel1->setText(QStringLiteral("Pulsar las teclas \"%1\"  para procesar el texto del "
                                       "portapapeles.")
                            .arg(trigger));
    if (!m_hotKeys->sessionNotice().isEmpty())
        notice << m_hotKeys->sessionNotice();
    avisoCtrlX->setText(notice.join(QLatin1Char(' ')));
    avisoCtrlX->setVisible(!notice.isEmpty());
}

// Every press of the launcher's button slides the window: the first shows it, and the later
// ones find it shown and raise it (a raise we did not ask for is never sent as an event). A
// window restored by the window manager stays where it is.
bool Tdepurex::event(QEvent *event)
{
    if (event->type() == QEvent::ZOrderChange && !event->spontaneous() && isVisible())
        startSlide();
    return QWidget::event(event);
}

void Tdepurex::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        startSlide();
}

void Tdepurex::startSlide()
{
    m_slidFrom.reset();
    m_stillTicks = 0;
    Timer1->start();
}

void Tdepurex::WMHotKey(int id)
{
    if (id == hotKeyId)
        capture();
}

void Tdepurex::capture()
{
    contador->setText(QStringLiteral("0"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString before = clipboard->text();
    const CitationCapture result(before, espanol->isChecked());
    // Undo puts back what the latest capture changed, never an older text.
    m_undo.reset();
    Deshacer->setEnabled(false);
    if (result.tooLarge()) {
        contador->hide();
        Label1->setText(CitationMessages::tooLarge());
        Label1->adjustSize();
        return;
    }
    Label1->setText(CitationMessages::countCaptionAfterCapture());
    Label1->adjustSize();
    contador->show();
    contador->setText(QString::number(result.removed()));
    if (!result.cleaned())
        return;
    clipboard->setText(*result.cleaned());
    if (result.removed() > 0) {
        m_undo = before;
        Deshacer->setEnabled(true);
    }
}

void Tdepurex::DeshacerClick()
{
    if (!m_undo)
        return;
    QGuiApplication::clipboard()->setText(*m_undo);
    m_undo.reset();
    Deshacer->setEnabled(false);
}

void Tdepurex::Timer1Timer()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        Timer1->stop();
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const QPoint corner(area.x() + area.width() - frame.width(),
                        area.y() + area.height() - frame.height());
    // A window manager that keeps the window off the corner ends the slide too; one that is
    // only slow to carry out the last move gets a few more ticks.
    if (frame.topLeft() == m_slidFrom)
        ++m_stillTicks;
    else
        m_stillTicks = 0;
    if (frame.topLeft() == corner || m_stillTicks >= patientTicks) {
        Timer1->stop();
        return;
    }
    m_slidFrom = frame.topLeft();
    move(CornerSlide::step(frame.topLeft(), corner));
}
