/*
 * Shows whether the machine is online, lists the connections that can be dialled and redials the
 * selected one after a drop. The constructor creates the detector, dialler, timer, recorder and
 * controls, joins them in connectEvents and only then asks for entries and starts detection. A
 * drop passes through OnLineDetect1Change and mayRedial to Timer1, whose timeout calls
 * dialSelected. The dialler answers by signals, which set the status bar text and tell the
 * recorder that a redial has ended. Two lists filled while online, m_upHandles and m_meteredSeen,
 * are what a later drop is judged by.
 */
#include "dialup/Tonlined.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "dialup/DialStates.h"
#include "dialup/DropRecorder.h"
#include "dialup/Tcortes.h"
#include "dialup/TDialUp.h"
#include "dialup/TOnLineDetect.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
const QString DialHint = QStringLiteral("Deja \"marcado asincrónico\" sino sabes lo que es");
constexpr int RedialDelayMs = 2500;
} // namespace

// Delegates, so a window on the system bus and one on a given bus are set up by the same code.
Tonlined::Tonlined(ToolHost &host, QWidget *owner)
    : Tonlined(host, owner, QDBusConnection::systemBus())
{}

// The window flags offer minimise and close but no maximise, in keeping with the fixed size set
// below.
Tonlined::Tonlined(ToolHost &, QWidget *owner, const QDBusConnection &bus)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Tonlined"));
    setWindowTitle(QStringLiteral("KOR-ONLINE 1.1"));
    // The class selector confines the white background to the window itself; a bare rule would
    // cascade to the child controls as well.
    setStyleSheet(QStringLiteral("Tonlined { background: white; }"));
    setFixedSize(383, 246);

    // Each helper object has the window as its parent, so Qt deletes it with the window and no
    // destructor is needed here.
    DialUp = named(new TDialUp(bus, this), QStringLiteral("DialUp"));
    OnLineDetect1 = named(new TOnLineDetect(bus, this), QStringLiteral("OnLineDetect1"));
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(RedialDelayMs);
    // The recorder starts from a history object of its own; the report window later reads that
    // same history through recorder->history().
    recorder = named(new DropRecorder(bus, DropHistory(), this), QStringLiteral("recorder"));
    buildControls();
    // Needs every sender to exist already: connecting a null object fails with a warning and the
    // event would then be lost.
    connectEvents();
    ScreenCentre::place(*this);

    // Comes after connectEvents, because each name arrives through entryGet and a failure through
    // entriesFailed; asked any earlier, the answers could find no listener and the list would stay
    // empty.
    DialUp->getEntries();
    OnLineDetect1->setActive(true);
}

void Tonlined::buildControls()
{
    activado = named(new QCheckBox(QStringLiteral("ACTIVADO"), this), QStringLiteral("activado"));
    activado->setGeometry(8, 8, 170, 20);
    activado->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(37, 53, 94);"));
    activado->setToolTip(
        QStringLiteral("Activalo para poner el programa en funcionamiento\ny que detecte cuando "
                       "te desconectas de internet para reconectar automáticamente."));

    RadioButton1 = named(new QRadioButton(QStringLiteral("Marcado Asincrónico"), this),
                         QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(8, 34, 170, 20);
    // Asynchronous dialling is the default. The two radio buttons share a parent, so Qt keeps them
    // exclusive and dialSelected needs to test only this one.
    RadioButton1->setChecked(true);
    RadioButton1->setToolTip(DialHint);
    RadioButton2 = named(new QRadioButton(QStringLiteral("Marcado Sincronizado"), this),
                         QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(8, 54, 170, 20);
    RadioButton2->setToolTip(DialHint);

    Label1 = named(new QLabel(QStringLiteral("(Deja marcado el \nmarcado asíncrónico \nsino sabes "
                                             "para que es)."),
                              this),
                   QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: silver;"));
    // As wide as its text: the hint belongs to the radio buttons above it, not to the list.
    Label1->ensurePolished();
    // The cap of 170 is the width of the radio buttons: the label ends at 8 + 170 = 178 at most,
    // short of the list, which starts at 186.
    Label1->setGeometry(8, 76, std::min(170, Label1->sizeHint().width()), 44);

    ListBox1 = spoken(named(new QListWidget(this), QStringLiteral("ListBox1")),
                      QStringLiteral("Conexiones"));
    ListBox1->setGeometry(186, 8, 189, 112);

    b1 = named(new QPushButton(QStringLiteral("Marcar la conexión seleccionada"), this),
               QStringLiteral("b1"));
    b1->setFlat(true);
    b1->setGeometry(8, 124, 182, 22);
    FlatButton1 = named(new QPushButton(QStringLiteral("Cortar conexión a internet"), this),
                        QStringLiteral("FlatButton1"));
    FlatButton1->setFlat(true);
    FlatButton1->setGeometry(194, 124, 181, 22);
    for (QPushButton *button : {b1, FlatButton1})
        button->setStyleSheet(QStringLiteral("color: rgb(37, 53, 94); font-weight: bold;"));

    Memo1 = spoken(named(new QPlainTextEdit(this), QStringLiteral("Memo1")),
                   QStringLiteral("Registro de la conexión"));
    Memo1->setGeometry(8, 150, 367, 72);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    StatusBar1 = spoken(named(new QStatusBar(this), QStringLiteral("StatusBar1")),
                        QStringLiteral("Estado de la conexión"));
    StatusBar1->setGeometry(0, 226, 383, 20);
    StatusBar1->setSizeGripEnabled(false);
    connectionPanel = named(new QLabel(QStringLiteral("NO CONECTADO"), StatusBar1),
                            QStringLiteral("connectionPanel"));
    // A fixed width keeps the panel beside it from moving when the text changes between CONECTADO
    // and NO CONECTADO.
    connectionPanel->setFixedWidth(100);
    connectionPanel->setAlignment(Qt::AlignCenter);
    dialPanel = named(new QLabel(StatusBar1), QStringLiteral("dialPanel"));
    dialPanel->setMinimumWidth(50);
    StatusBar1->addWidget(connectionPanel);
    // The stretch of 1 gives this panel the room left over, as the dialler's messages vary in
    // length.
    StatusBar1->addWidget(dialPanel, 1);
    // A button that looks like a link: a screen reader can press it, and Tab reaches it.
    informe = named(new QPushButton(QStringLiteral("Informe de cortes"), StatusBar1),
                    QStringLiteral("informe"));
    informe->setFlat(true);
    informe->setCursor(Qt::PointingHandCursor);
    informe->setFocusPolicy(Qt::StrongFocus);
    // A link follows on Enter too, not only on Space.
    informe->setAutoDefault(true);
    informe->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid transparent; padding: 0 3px; color: palette(link); "
        "text-decoration: underline; } QPushButton:focus { border: 1px dotted palette(link); }"));
    informe->setToolTip(QStringLiteral("Los cortes y remarcados registrados, para exportarlos"));
    StatusBar1->addPermanentWidget(informe);
    // Has to stay last: it measures the buttons with their bold style applied and moves the list,
    // the log and the status bar, which must all exist by then.
    fitButtons();
}

void Tonlined::fitButtons()
{
    // The two buttons under the list take what their texts need in the desktop's font, and the
    // window grows with them.
    for (QPushButton *button : {b1, FlatButton1})
        button->ensurePolished();
    // The current widths, 182 and 181 from buildControls, act as minimums, so a small font never
    // shrinks the buttons.
    const int first = std::max(b1->width(), b1->sizeHint().width());
    const int second = std::max(FlatButton1->width(), FlatButton1->sizeHint().width());
    // Margin, button, gap, button, margin. With the starting widths this is 8 + 182 + 4 + 181 + 8
    // = 383, the original window; if the first button needs 220, the window becomes 421 wide and
    // the list 421 - 186 - 8 = 227.
    const int windowWidth = std::max(width(), 8 + first + 4 + second + 8);
    b1->setGeometry(8, 124, first, 22);
    FlatButton1->setGeometry(8 + first + 4, 124, second, 22);
    ListBox1->setGeometry(186, 8, windowWidth - 186 - 8, 112);
    Memo1->setGeometry(8, 150, windowWidth - 16, 72);
    StatusBar1->setGeometry(0, 226, windowWidth, 20);
    // Only the width can change here; the height stays as the constructor set it, because the rows
    // keep their positions.
    setFixedSize(windowWidth, height());
}

// Qt does not support exceptions leaving a slot, and dialSelected throws when nothing is selected,
// so every handler is wrapped by ErrorGuard. A new connection should be wrapped too.
void Tonlined::connectEvents()
{
    connect(OnLineDetect1, &TOnLineDetect::changed, this,
            ErrorGuard::guarded([this] { OnLineDetect1Change(); }));
    connect(DialUp, &TDialUp::entryGet, this,
            ErrorGuard::guarded([this](const QString &name) { DialUpEntryGet(name); }));
    connect(DialUp, &TDialUp::entriesFailed, this,
            ErrorGuard::guarded(
                [this](int code, const QString &text) { DialUpEntriesFailed(code, text); }));
    connect(DialUp, &TDialUp::dialing, this,
            ErrorGuard::guarded([this] { dialPanel->setText(QStringLiteral("Marcando")); }));
    // The three outcomes connected, notConnected and error each end the redial in the recorder,
    // with the text that is to stand as its result.
    connect(DialUp, &TDialUp::connected, this, ErrorGuard::guarded([this] {
                dialPanel->setText(QStringLiteral("Conectado"));
                recorder->redialEnded(QStringLiteral("Conectado"));
            }));
    connect(DialUp, &TDialUp::notConnected, this,
            ErrorGuard::guarded([this](int, const QString &text) {
                dialPanel->setText(QStringLiteral("Desconectado"));
                recorder->redialEnded(text);
            }));
    connect(DialUp, &TDialUp::error, this, ErrorGuard::guarded([this](int, const QString &text) {
                dialPanel->setText(QStringLiteral("Se ha producido un error"));
                recorder->redialEnded(text);
            }));
    connect(DialUp, &TDialUp::asyncEvent, this,
            ErrorGuard::guarded(
                [this](int state, int, const QString &text) { DialUpAsyncEvent(state, text); }));
    connect(recorder, &DropRecorder::failed, this,
            ErrorGuard::guarded([this](const QString &text) { log(text); }));
    connect(informe, &QPushButton::clicked, this, ErrorGuard::guarded([this] { informeClick(); }));
    // Only the handle matters for hanging up; the generic pack takes whatever further arguments
    // the signal carries.
    connect(DialUp, &TDialUp::activeConnection, this,
            ErrorGuard::guarded(
                [this](const QString &handle, auto &&...) { DialUpActiveConnection(handle); }));
    connect(b1, &QPushButton::clicked, this, ErrorGuard::guarded([this] { b1Click(); }));
    connect(FlatButton1, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { FlatButton1Click(); }));
    // clicked comes with the release of the button, whichever way the box just turned.
    connect(activado, &QCheckBox::clicked, this,
            ErrorGuard::guarded([this] { activadoMouseUp(); }));
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
}

// Handles both directions of a change. While online it remembers what is up; once offline it uses
// that memory to decide on a redial, since the detector is then reporting the state after the
// drop.
void Tonlined::OnLineDetect1Change()
{
    if (OnLineDetect1->onLine()) {
        connectionPanel->setText(QStringLiteral("CONECTADO"));
        log(QStringLiteral("Conexión a internet detectada y activa"));
        recorder->online(OnLineDetect1->profiles());
        // Kept for the next drop, when mayRedial has to know which connections were lost.
        m_upHandles = OnLineDetect1->handles();
        // Each profile that is up has its metered mark renewed: the old one is removed first, so
        // it cannot be listed twice and disappears if the device no longer says metered. Profiles
        // that are not up keep their last mark.
        const QStringList metered = OnLineDetect1->meteredProfiles();
        for (const QString &profile : OnLineDetect1->profiles()) {
            m_meteredSeen.removeAll(profile);
            if (metered.contains(profile))
                m_meteredSeen << profile;
        }
        return;
    }
    log(QStringLiteral("Desconexión detectada"));
    recorder->offline();
    connectionPanel->setText(QStringLiteral("NO CONECTADO"));
    // Takes the list and empties it in one step, so handles from this drop cannot be judged again
    // at a later one.
    const QStringList gone = std::exchange(m_upHandles, {});
    // The armed check comes first: mayRedial can log and open a question, and neither should
    // happen while the box is unticked.
    if (activado->isChecked() && mayRedial(gone))
        Timer1->start();
}

// Tests in order: a cut made on purpose, no selection, an entry that is not metered, and last the
// user's permission. The emptiness test on `gone` is needed because all_of is true for an empty
// range, which would make a drop with no known handles look intended.
bool Tonlined::mayRedial(const QStringList &gone)
{
    // A cut the suite itself asked for (this window's button, Vigilia's hang-up) was meant.
    if (!gone.isEmpty() && std::all_of(gone.cbegin(), gone.cend(), &TDialUp::hungUpHere)) {
        // Reached only when all the lost connections were hung up here; if one of several went
        // down by itself, the drop can still be redialled.
        log(QStringLiteral("La conexión se ha cortado desde Korvanix: no se remarca"));
        return false;
    }
    if (!entrySelected())
        return true; // the redial says so
    const QString entry = ListBox1->selectedItems().constFirst()->text();
    // Either source is enough to count as metered: what the dialler says of the entry, or the mark
    // kept from when it was last up.
    if (!DialUp->isMeteredEntry(entry) && !m_meteredSeen.contains(entry))
        return true;
    // The exchange marks the question as asked before it is shown, so it appears at the first
    // metered drop of an arming and its answer serves the later ones. Until an answer is given,
    // m_meteredAllowed stays false and nothing is redialled.
    if (!std::exchange(m_meteredAsked, true))
        m_meteredAllowed = Prompter::instance().askYesNo(
            QStringLiteral("«%1» es una conexión medida (se paga por lo que se usa). ¿Remarcarla "
                           "cada vez que se corte mientras esté ACTIVADO?")
                .arg(entry));
    // Logged at each refused drop, also the later ones where no question appears, so the log
    // explains why nothing was dialled.
    if (!m_meteredAllowed)
        log(QStringLiteral("«%1» es una conexión medida: no se remarca sin tu permiso").arg(entry));
    return m_meteredAllowed;
}

void Tonlined::DialUpEntryGet(const QString &name)
{
    ListBox1->addItem(name);
}

// Said once, when the entries are read at creation: without it the user sees only an empty
// list and, on dialling, a request to choose an entry.
void Tonlined::DialUpEntriesFailed(int code, const QString &text)
{
    if (NetworkManagerBus::isAbsent({code, text}))
        log(QStringLiteral("No responde ningún gestor de conexiones en el bus del sistema"));
    else
        log(QStringLiteral("No se han podido leer las conexiones: ") + text);
}

void Tonlined::DialUpAsyncEvent(int state, const QString &text)
{
    dialPanel->setText(text);
    log(text);
    // Intermediate states are only shown and logged; these two are final and therefore end the
    // redial.
    if (state == DialStates::Connected || state == DialStates::Disconnected)
        recorder->redialEnded(text);
}

// Second half of FlatButton1Click: it runs once for each active connection reported, so the button
// hangs up all of them.
void Tonlined::DialUpActiveConnection(const QString &handle)
{
    DialUp->hangUp(handle);
}

void Tonlined::b1Click()
{
    if (!entrySelected()) {
        // Arming makes no sense without an entry to redial. setChecked does not emit clicked, so
        // this does not run activadoMouseUp.
        activado->setChecked(false);
        Prompter::instance().message(
            QStringLiteral("Tienes que marcar una conexión para poder conectar"));
        return;
    }
    dialSelected();
}

// Only asks for the list; the hanging up happens in DialUpActiveConnection as the answers come in.
void Tonlined::FlatButton1Click()
{
    DialUp->getActiveConnections();
}

// Runs on ticking and unticking alike, so either one discards the earlier answer about metered
// connections.
void Tonlined::activadoMouseUp()
{
    // A permission to redial a metered connection lasts one arming.
    m_meteredAsked = false;
    m_meteredAllowed = false;
    if (!entrySelected()) {
        activado->setChecked(false);
        Prompter::instance().message(QStringLiteral(
            "Tienes que marcar una conexión con la que reconectar en caso de desconexión"));
        return;
    }
    // The question is put only when offline; with a connection up, arming just waits for the next
    // drop.
    if (!OnLineDetect1->onLine() && Prompter::instance().askYesNo(QStringLiteral(
                                        "No estas conectado a internet, ¿deseas hacerlo?")))
        dialSelected();
}

void Tonlined::Timer1Timer()
{
    // A QTimer repeats by default, so it is stopped to give one redial per drop. This comes before
    // dialSelected, which may throw and would otherwise leave the timer running.
    Timer1->stop();
    log(QStringLiteral("Remarcando..."));
    // The recorder hears of the start before dialling begins, so a result that comes back during
    // dial() already has a redial to end. Without a selection nothing is recorded and dialSelected
    // raises the error.
    if (entrySelected())
        recorder->redialStarted(ListBox1->selectedItems().constFirst()->text());
    dialSelected();
}

// The report window is created at the first click and reused afterwards; the refresh on each click
// brings in drops recorded since it was last opened.
void Tonlined::informeClick()
{
    if (!cortes)
        cortes = named(new Tcortes(recorder->history(), this), QStringLiteral("cortes"));
    cortes->show();
    cortes->refresh();
    cortes->raise();
    cortes->activateWindow();
}

bool Tonlined::entrySelected() const
{
    return !ListBox1->selectedItems().isEmpty();
}

// Shared by the button, the arming question and the timer. The first two check the selection
// themselves, so in practice the exception concerns the timer.
void Tonlined::dialSelected()
{
    // The entry can be deselected (Ctrl+click) after arming; the redial then reports it.
    if (!entrySelected())
        throw ListError(-1);
    // Mode and entry are set anew before each dial, so a change made in the window since the last
    // attempt takes effect.
    DialUp->setDialMode(RadioButton1->isChecked() ? TDialUp::dmAsync : TDialUp::dmSync);
    DialUp->setEntry(ListBox1->selectedItems().constFirst()->text());
    DialUp->dial();
}

void Tonlined::log(const QString &text)
{
    Memo1->appendPlainText(QStringLiteral("<") + LocaleText::longTime(QTime::currentTime()) +
                           QStringLiteral("> ") + text);
}
