/*
 * Runs the window in which a click script is recorded, edited and played. Positions enter through
 * the x and y labels, filled by a timer or by a point picker, and the add key turns them into an
 * entry of m_script. Edits change m_script first and then refill the five lists from it, so the
 * lists are only a view. A run hands over to the player; its finish, a stop request, the time
 * limit and the stop key all lead to endRun. m_running and m_detectorOn decide which hot keys are
 * held and which controls work.
 */
#include "clicker/Tpulsomatprinc.h"

#include "clicker/ClickPlayer.h"
#include "clicker/CommandRow.h"
#include "clicker/FlatButton.h"
#include "clicker/OptionsBox.h"
#include "clicker/PointMarkers.h"
#include "clicker/PulsomatHelp.h"
#include "clicker/ScriptColumn.h"
#include "clicker/ScriptPanel.h"
#include "clicker/StatusPanel.h"
#include "clicker/WaitBox.h"
#include "common/ControlNames.h"
#include "common/Deployment.h"
#include "common/ErrorGuard.h"
#include "common/IniFile.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/ToolHost.h"
#include "common/WebLink.h"
#include "platform/GlobalHotKeys.h"
#include "platform/PointPicker.h"
#include "platform/SelectionText.h"
#include "platform/SyntheticInput.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <tuple>

namespace {

constexpr int narrowWidth = 277; // client width of the 283-pixel window
constexpr int wideWidth = 585;   // client width of the 591-pixel window
constexpr int clientHeight = 436;
// Milliseconds, as text because the wait box and the entries hold strings. It comes back when the
// box holds no valid number and when the whole script is deleted.
const QString initialWait = QStringLiteral("1000");
const QString grantSection = QStringLiteral("Pulsomat");
const QString grantKey = QStringLiteral("permiso_escritorio");

} // namespace

PulsomatDesktop PulsomatDesktop::real()
{
    // The three values fill PulsomatDesktop by position, so their order has to follow the order of
    // its members.
    return {createGlobalHotKeys(), createSyntheticInput(), createSelectionText()};
}

Tpulsomatprinc::Tpulsomatprinc(ToolHost &host, QWidget *owner)
    : Tpulsomatprinc(host, owner, PulsomatDesktop::real())
{}

// The steps depend on each other: the player needs the desktop services moved in above,
// connectControls needs the player and the widgets of buildControls, setFixedSize needs the
// m_narrowWidth measured there, and the centring needs the final size.
Tpulsomatprinc::Tpulsomatprinc(ToolHost &host, QWidget *owner, PulsomatDesktop desktop)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      m_desktop(std::move(desktop))
{
    setObjectName(QStringLiteral("Tpulsomatprinc"));
    setWindowTitle(QStringLiteral("Korvanix - Pulsomat 2.3"));
    setStyleSheet(QStringLiteral("Tpulsomatprinc { background: white; }"));
    // The desktop's permission to click, where it can be kept, is asked for once.
    m_desktop.input->setGrantStore(
        {[&host] { return IniFile(host.settingsPath()).readString(grantSection, grantKey); },
         [&host](const QString &grant) {
             // Both callbacks hold host by reference, so it must outlive the input service they
             // are given to.
             ErrorGuard::run(
                 [&] { IniFile(host.settingsPath()).writeString(grantSection, grantKey, grant); });
         }});
    m_player = new ClickPlayer(m_script, *m_desktop.input, *m_desktop.selection, this);
    buildControls();
    connectControls();
    setFixedSize(m_narrowWidth, clientHeight);
    ScreenCentre::place(*this);
}

// Defined here, where PointMarkers is complete: a unique_ptr such as m_markers needs the full type
// at the place where it is destroyed.
Tpulsomatprinc::~Tpulsomatprinc() = default;

// Stacks the panels of the left side from top to bottom and copies the widget pointers out of each
// short-lived panel struct into members. The Qt parents own the widgets, so the structs can go.
void Tpulsomatprinc::buildControls()
{
    auto *left = new QWidget(this);
    left->setGeometry(0, 0, narrowWidth, clientHeight);
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(4, 4, 4, 0);

    const ScriptPanel script = ScriptPanel::build(left);
    // The slots follow the column order; columnLists() gives the members back in the same order,
    // and the two have to agree.
    std::tie(fix, doi, corx, cory, timpo) = std::tie(
        script.lists[0], script.lists[1], script.lists[2], script.lists[3], script.lists[4]);
    contadorvis = script.contadorvis;
    ProgressBar1 = script.ProgressBar1;
    layout->addLayout(script.layout, 1);
    contador = named(new QLabel(QStringLiteral("0"), left), QStringLiteral("contador"));
    contador->hide();

    const WaitBox wait = WaitBox::build(left, initialWait);
    GroupBox2 = wait.GroupBox2;
    timpodefecto = wait.timpodefecto;
    preguntaboxb = wait.preguntaboxb;
    preguntabox = wait.preguntabox;
    layout->addWidget(GroupBox2);

    const OptionsBox options = OptionsBox::build(left);
    GroupBox3 = options.GroupBox3;
    minimiz = options.minimiz;
    capturatin = options.capturatin;
    retokado = options.retokado;
    probar = options.probar;
    marcas = options.marcas;
    // updateMarkers also looks at whether this box is enabled, so in such a session no marker
    // window is ever created.
    if (!PointMarkers::available()) {
        marcas->setEnabled(false);
        marcas->setToolTip(QStringLiteral("En esta sesión no se puede poner una marca en un "
                                          "punto de la pantalla"));
    }
    limite = options.limite;
    layout->addWidget(GroupBox3);

    const CommandRow commands = CommandRow::build(left);
    Button3 = commands.Button3;
    SpeedButton1 = commands.SpeedButton1;
    gogo = commands.gogo;
    layout->addLayout(commands.layout);

    const StatusPanel status = StatusPanel::build(left);
    Panel1 = status.Panel1;
    Label4 = status.Label4;
    x = status.x;
    y = status.y;
    layout->addWidget(Panel1);

    SpeedButton2 = flatButton(QStringLiteral("Más utilidades gratuitas en nuestra página web"),
                              QStringLiteral("SpeedButton2"), left);
    SpeedButton2->setStyleSheet(QStringLiteral("color: rgb(37, 53, 94); font-weight: bold;"));
    layout->addWidget(SpeedButton2);

    Memo1 = spoken(named(new QPlainTextEdit(PulsomatHelp::text(), this), QStringLiteral("Memo1")),
                   QStringLiteral("Ayuda de Pulsomat"));
    Memo1->setReadOnly(true);
    // What this session withholds comes before the help, where the window says what it does.
    QStringList withheld;
    for (const QString &notice :
         {m_desktop.hotKeys->sessionNotice(), m_desktop.input->sessionNotice()}) {
        if (!notice.isEmpty())
            withheld << notice;
    }
    // setPlainText replaces everything, so the help already in the box is read back and put after
    // the notices and a blank line.
    if (!withheld.isEmpty())
        Memo1->setPlainText(withheld.join(QLatin1Char(' ')) + QStringLiteral("\n\n") +
                            Memo1->toPlainText());
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wider than 277 pixels where the desktop's font needs it for the texts of the left side.
    m_narrowWidth = std::max(narrowWidth, left->minimumSizeHint().width());
    // Both widths grow alike, so the help side keeps 585 - 277 = 308 pixels: a left side of 300
    // makes the wide window 608.
    m_wideWidth = m_narrowWidth + wideWidth - narrowWidth;
    left->setGeometry(0, 0, m_narrowWidth, clientHeight);
    // Starts 6 pixels after the left side and is 308 - 10 = 298 wide, which leaves 4 free at the
    // right edge: 277 + 6 + 298 = 581 of 585.
    Memo1->setGeometry(m_narrowWidth + 6, 4, wideWidth - narrowWidth - 10, clientHeight - 8);
    Memo1->hide(); // outside the narrow window: not there for a screen reader either

    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    Borrar1 = named(PopupMenu1->addAction(QStringLiteral("Borrar seleccionado")),
                    QStringLiteral("Borrar1"));
    BorrarTODO1 =
        named(PopupMenu1->addAction(QStringLiteral("Borrar TODO")), QStringLiteral("BorrarTODO1"));
    Borrar1->setShortcut(QKeySequence(Qt::Key_Delete));
    BorrarTODO1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // connectControls adds both actions to each list. With this context the keys act there only
    // while the list has the focus, so Supr in the wait box still edits its text.
    for (QAction *action : {Borrar1, BorrarTODO1})
        action->setShortcutContext(Qt::WidgetShortcut);

    // Neither timer runs yet: Timer2 starts when the window is activated or the detector is
    // switched on, m_limit when a run with a limit begins.
    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    m_limit = named(new QTimer(this), QStringLiteral("tiempoLimite"));
    m_limit->setSingleShot(true);
}

void Tpulsomatprinc::connectControls()
{
    const std::array<ScriptColumn *, ScriptTable::count> lists = columnLists();
    for (int i = 0; i < ScriptTable::count; ++i) {
        // The double-click handler below keeps a reference to this rule, so the array behind
        // columns() has to live as long as the window.
        const ScriptTable::Column &rule = ScriptTable::columns()[i];
        ScriptColumn *list = lists[i];
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { rowClick(row); });
        // A scroll area reports this point in viewport coordinates, so the viewport and not the
        // list maps it to the screen.
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](QPoint point) {
            PopupMenu1->popup(list->viewport()->mapToGlobal(point));
        });
        // The menu key opens the menu at the selected row; Supr and Mayús+Supr delete.
        list->installEventFilter(this);
        list->addAction(Borrar1);
        list->addAction(BorrarTODO1);
        if (rule.acceptsDrops)
            connect(list, &ScriptColumn::droppedAt, this,
                    ErrorGuard::guarded([this](int row) { rowDragDrop(row); }));
        if (rule.doubleClick != ScriptTable::DoubleClick::Nothing)
            connect(list, &QListWidget::itemDoubleClicked, this,
                    ErrorGuard::guarded([this, &rule] { doubleClicked(rule.doubleClick); }));
    }
    connect(Borrar1, &QAction::triggered, this, ErrorGuard::guarded([this] { Borrar1Click(); }));
    connect(BorrarTODO1, &QAction::triggered, this,
            ErrorGuard::guarded([this] { BorrarTODO1Click(); }));
    connect(timpodefecto, &QLineEdit::textChanged, this,
            ErrorGuard::guarded([this] { timpodefectoChange(); }));
    connect(gogo, &QPushButton::clicked, this, ErrorGuard::guarded([this] { gogoClick(); }));
    connect(probar, &QPushButton::clicked, this, ErrorGuard::guarded([this] { probarClick(); }));
    connect(Button3, &QPushButton::clicked, this, ErrorGuard::guarded([this] { Button3Click(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(m_desktop.hotKeys.get(), &GlobalHotKeys::activated, this,
            ErrorGuard::guarded([this](int id) { HtoK(id); }));
    connect(m_player, &ClickPlayer::clicked, this, [this](int number) {
        ProgressBar1->setValue(number);
        contadorvis->setText(QString::number(number));
        // With 5 entries, 1 to 4 are written as they are and 5 becomes 0, while the bar and
        // contadorvis stay at 5 until the run ends.
        contador->setText(QString::number(number >= m_script.size() ? 0 : number));
    });
    connect(m_player, &ClickPlayer::finished, this, [this] { endRun(); });
    connect(m_limit, &QTimer::timeout, this, [this] { endRun(); });
    connect(marcas, &QCheckBox::toggled, this, [this] { updateMarkers(); });
    connect(m_player, &ClickPlayer::stopRequested, this, [this] { endRun(); });
    connect(m_player, &ClickPlayer::captured, capturatin, &QLabel::setText);
    connect(m_player, &ClickPlayer::rewriting, retokado, &QLabel::setText);
}

// Takes over only a context menu asked for with the keyboard on one of the lists; one from the
// mouse passes through and arrives by customContextMenuRequested. Returning true keeps the list
// from handling the same key press too.
bool Tpulsomatprinc::eventFilter(QObject *watched, QEvent *event)
{
    auto *list = qobject_cast<ScriptColumn *>(watched);
    if (list && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // With no current item the rectangle is invalid, and the menu opens at the top left corner
        // of the viewport.
        const QRect row = list->visualItemRect(list->currentItem());
        PopupMenu1->popup(
            list->viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0)));
        // From the keyboard the first item is chosen at once, so a screen reader reads it out.
        for (QAction *action : PopupMenu1->actions()) {
            if (action->isEnabled() && !action->isSeparator()) {
                PopupMenu1->setActiveAction(action);
                break;
            }
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool Tpulsomatprinc::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        ErrorGuard::run([this] { FormActivate(); });
    // The base class goes first, so that updateMarkers judges the window after the change of state
    // has been handled.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
        event->type() == QEvent::WindowStateChange)
        updateMarkers();
    return handled;
}

// Builds the list anew from m_script on each call, so it has to be called after a change to the
// script, the box, the window state or m_running. If one of the conditions fails the list stays
// empty, which hides the markers.
void Tpulsomatprinc::updateMarkers()
{
    // Only while the user looks at the script: during a run a marker would be the window under
    // a point, and a hidden or minimised window has nobody looking.
    QList<PointMarkers::Point> points;
    if (marcas->isChecked() && marcas->isEnabled() && isVisible() && !isMinimized() && !m_running) {
        for (qsizetype row = 0; row < m_script.size() && points.size() < PointMarkers::maxShown;
             ++row) {
            // The number is row + 1 even after a skipped entry: if the second of three has no
            // readable position, the markers show 1 and 3. A skipped entry does not count towards
            // maxShown.
            try {
                const ClickEntry &entry = m_script.at(row);
                points.append({int(row + 1), QPoint(LocaleText::toInt(entry.corx),
                                                    LocaleText::toInt(entry.cory))});
            } catch (const ConvertError &) {
                // A point that is no point has no place to be shown.
            }
        }
    }
    // The marker window is made for the first point there is to show and then kept. Once it exists
    // an empty list must still reach it, because that is what hides it.
    if (points.isEmpty() && !m_markers)
        return;
    if (!m_markers)
        m_markers = std::make_unique<PointMarkers>();
    m_markers->showPoints(points);
}

void Tpulsomatprinc::closeEvent(QCloseEvent *event)
{
    ErrorGuard::run([this] { FormClose(); });
    QWidget::closeEvent(event);
}

// Comes with each activation, so also when the user returns from another program: registering the
// key and starting the timer must bear repetition.
void Tpulsomatprinc::FormActivate()
{
    // A detector the user switched off stays off: otherwise ALT + C would be taken from every
    // other program while the button still offers to switch it on.
    if (!m_detectorOn)
        return;
    registerAddPointKey();
    Timer2->start();
}

void Tpulsomatprinc::registerAddPointKey()
{
    // A key another program holds is said where the key is announced.
    m_desktop.hotKeys->setDescription(
        addPointKey, QStringLiteral("Pulsomat: agregar la coordenada del puntero"));
    const bool registered =
        m_desktop.hotKeys->registerHotKey(addPointKey, Qt::AltModifier, Qt::Key_C);
    // Written in two steps: first the plain outcome, then the desktop's own name for the key. An
    // empty trigger leaves the first text standing.
    Label4->setText(StatusPanel::hint(registered));
    // The desktop may have let the user choose other keys: the hint names those.
    if (const QString trigger = m_desktop.hotKeys->trigger(addPointKey);
        registered && !trigger.isEmpty())
        Label4->setText(QStringLiteral("   %1 = agregar coordenada").arg(trigger));
}

// Closing does not stop a run, so while one is going its stop key stays registered, and paramor
// releases it at the end. m_detectorOn is left alone: the next activation takes the add key again
// if the detector was on.
void Tpulsomatprinc::FormClose()
{
    Timer2->stop();
    m_desktop.hotKeys->unregisterHotKey(addPointKey);
    if (!m_running)
        m_desktop.hotKeys->unregisterHotKey(stopKey);
}

void Tpulsomatprinc::HtoK(int id)
{
    if (id == addPointKey && !m_desktop.input->cursorPosition()) {
        // Where the pointer cannot be read (Wayland) the point is clicked on a layer instead.
        static QPointer<PointPicker> open; // one layer at a time
        // The QPointer turns null by itself when the picker is deleted, after a pick or a cancel,
        // and the next key press can open a new layer.
        if (open)
            return;
        auto *picker = new PointPicker(windowHandle() ? windowHandle()->screen() : nullptr);
        open = picker;
        // Connected before deleteLater, and Qt calls slots in the order of connection. While
        // capturacoordenada asks for a wait the picker therefore still exists, and another press
        // of the add key is ignored.
        connect(picker, &PointPicker::picked, this, ErrorGuard::guarded([this](QPoint point) {
                    x->setText(QString::number(point.x()));
                    y->setText(QString::number(point.y()));
                    capturacoordenada();
                }));
        connect(picker, &PointPicker::picked, picker, &QObject::deleteLater);
        connect(picker, &PointPicker::cancelled, picker, &QObject::deleteLater);
        picker->start();
    } else if (id == addPointKey) {
        // The entry gets what the labels show, which is the last reading of Timer2.
        capturacoordenada();
    } else if (id == stopKey) {
        endRun();
    }
}

// paramor has to come first: it clears m_running, and updateMarkers shows nothing while that is
// set.
void Tpulsomatprinc::endRun()
{
    paramor();
    setStartEnabled(true);
    updateMarkers();
}

void Tpulsomatprinc::capturacoordenada()
{
    ClickEntry entry;
    entry.corx = x->text();
    entry.cory = y->text();
    entry.timpo = timpodefecto->text();
    if (preguntabox->isChecked()) {
        // If the prompt gives no value the default wait is used, so the point is added either way.
        entry.timpo = Prompter::instance()
                          .input(QStringLiteral("Tiempo hasta activar esta coordenada"),
                                 QStringLiteral("milisegundos"), timpodefecto->text())
                          .value_or(timpodefecto->text());
    }
    m_script.append(entry);
    // selectedRow() is read before showScript clears the lists, so the selection stays on its row.
    showScript(selectedRow());
}

void Tpulsomatprinc::paramor()
{
    m_player->stop();
    // Without this, the timer of a run stopped early would go on: a 5-minute limit left over from
    // it would cut short a later run that has none.
    m_limit->stop();
    m_running = false;
    setIdleControls(true);
    m_desktop.hotKeys->unregisterHotKey(stopKey);
    contadorvis->setText(QStringLiteral("0"));
}

void Tpulsomatprinc::Timer2Timer()
{
    // An unreadable position leaves the labels alone, so the numbers of a picked point stay in
    // view.
    if (const std::optional<QPoint> position = m_desktop.input->cursorPosition()) {
        x->setText(QString::number(position->x()));
        y->setText(QString::number(position->y()));
    }
}

// The detector and a run exclude each other: switching it off releases the add key and enables the
// start buttons, switching it on does the reverse. FormActivate reads m_detectorOn, so coming back
// to the window does not undo the choice.
void Tpulsomatprinc::Button3Click()
{
    m_detectorOn = !m_detectorOn;
    if (!m_detectorOn) {
        Label4->hide();
        Timer2->stop();
        x->setText(StatusPanel::blank());
        y->setText(StatusPanel::blank());
        m_desktop.hotKeys->unregisterHotKey(addPointKey);
        Button3->setText(CommandRow::detectorOffCaption());
        setStartEnabled(true);
    } else {
        Button3->setText(CommandRow::detectorOnCaption());
        Label4->show();
        setStartEnabled(false);
        registerAddPointKey();
        Timer2->start();
    }
}

// corx can speak for all five lists because rowClick and showScript keep them on the same row. The
// result is -1 when nothing is selected, and a caller must check for that before using it as an
// index.
int Tpulsomatprinc::selectedRow() const
{
    return corx->currentRow();
}

std::array<ScriptColumn *, ScriptTable::count> Tpulsomatprinc::columnLists() const
{
    return {fix, doi, corx, cory, timpo};
}

void Tpulsomatprinc::rowClick(int row)
{
    for (ScriptColumn *list : columnLists()) {
        // The list that sent the signal is already on the row and is skipped. The others move with
        // their signals blocked, as each would otherwise call rowClick again.
        if (list->currentRow() != row) {
            const QSignalBlocker quiet(list);
            list->setCurrentRow(row);
        }
    }
}

void Tpulsomatprinc::showScript(int selected)
{
    const std::array<ScriptColumn *, ScriptTable::count> lists = columnLists();
    for (int i = 0; i < ScriptTable::count; ++i) {
        ScriptColumn *list = lists[i];
        // Clearing and refilling change the current row; unblocked, that would run rowClick while
        // some lists are still in their old state.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(ScriptTable::texts(m_script, ScriptTable::columns()[i]));
        // A row past the end selects nothing: with 3 entries 2 is kept and 3 becomes -1. Passing
        // -1 clears the selection on purpose.
        list->setCurrentRow(selected < list->count() ? selected : -1);
    }
    updateMarkers();
}

void Tpulsomatprinc::doubleClicked(ScriptTable::DoubleClick rule)
{
    switch (rule) {
    case ScriptTable::DoubleClick::ToggleRewrite:
        fixDblClick();
        break;
    case ScriptTable::DoubleClick::ToggleButton:
        doiDblClick();
        break;
    case ScriptTable::DoubleClick::AskWait:
        timpoDblClick();
        break;
    case ScriptTable::DoubleClick::Nothing:
        break;
    }
}

void Tpulsomatprinc::fixDblClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The default wait goes along because switching the rewrite off sets the entry back to it, as
    // the rule of the column says.
    m_script.toggleRewrite(row, timpodefecto->text());
    showScript(row);
}

void Tpulsomatprinc::doiDblClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_script.toggleButton(row, timpodefecto->text());
    showScript(row);
}

void Tpulsomatprinc::timpoDblClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const std::optional<QString> wait = Prompter::instance().input(
        QStringLiteral("Nuevo tiempo"), QStringLiteral("milisegundos"), QString());
    // A cancelled or empty answer keeps the old wait.
    if (!wait || wait->isEmpty())
        return;
    m_script.setWait(row, *wait);
    showScript(row);
}

void Tpulsomatprinc::rowDragDrop(int target)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The target may equal the number of entries, for a drop below the last row: 5 in a script of
    // 5. rowAfterDrop turns it into a row that exists, and is asked once the move is done.
    m_script.move(row, target);
    showScript(int(ScriptTable::rowAfterDrop(m_script, target)));
}

void Tpulsomatprinc::Borrar1Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_script.remove(row);
    // Nothing stays selected, so pressing Supr again does not delete the entry that moved up.
    showScript(-1);
}

void Tpulsomatprinc::BorrarTODO1Click()
{
    if (!Prompter::instance().askYesNo(QStringLiteral("¿Seguro?")))
        return;
    m_script.clear();
    showScript(-1);
    timpodefecto->setText(initialWait);
}

void Tpulsomatprinc::timpodefectoChange()
{
    try {
        LocaleText::toInt(timpodefecto->text());
    } catch (const ConvertError &) {
        Prompter::instance().message(QStringLiteral("Tienes que escribir un número válido"));
        // setText sends textChanged again and so calls this method a second time; the initial wait
        // converts, and it ends there.
        timpodefecto->setText(initialWait);
    }
}

void Tpulsomatprinc::setStartEnabled(bool enabled)
{
    gogo->setEnabled(enabled);
    probar->setEnabled(enabled);
}

void Tpulsomatprinc::setIdleControls(bool idle)
{
    setStartEnabled(idle);
    Button3->setEnabled(idle);
    timpodefecto->setEnabled(idle);
    limite->setEnabled(idle);
}

// Gives the minutes, 0 for no limit, or -1 for a text that cannot be used. An empty box gives 0,
// but a typed \"0\" gives -1, so gogoClick asks for a proper number instead of running without a
// limit.
int Tpulsomatprinc::runLimit() const
{
    const QString text = limite->text().trimmed();
    if (text.isEmpty())
        return 0;
    try {
        const int minutes = LocaleText::toInt(text);
        // A timer counts milliseconds in an int: about 24 days at most.
        return minutes >= 1 && minutes <= maxLimitMinutes ? minutes : -1;
    } catch (const ConvertError &) {
        return -1;
    }
}

void Tpulsomatprinc::gogoClick()
{
    const int minutes = runLimit();
    if (minutes < 0) {
        Prompter::instance().message(
            QStringLiteral("Escriba en \"Parar tras\" los minutos, de 1 a %1, o déjelo vacío "
                           "para no poner límite")
                .arg(maxLimitMinutes));
        return;
    }
    if (minimiz->isChecked())
        showMinimized();
    QString notice = QStringLiteral("Pulse las teclas ALT + S para detener el programa\n"
                                    "(o lleve el ratón a la esquina superior izquierda de la "
                                    "pantalla y déjelo allí medio segundo)");
    if (minutes > 0)
        notice += QStringLiteral("\nSe detendrá solo tras %1 %2.")
                      .arg(minutes)
                      .arg(minutes == 1 ? QStringLiteral("minuto") : QStringLiteral("minutos"));
    Prompter::instance().message(notice);
    beginRun(ClickPlayer::Pass::Clicks);
    // beginRun can return without a run, when the script is empty or the stop key is refused, and
    // m_running tells. 5 minutes become 300000 ms; the product fits an int up to 35791 minutes, so
    // maxLimitMinutes must not go beyond that.
    if (m_running && minutes > 0)
        m_limit->start(minutes * 60000);
}

// Has the same checks and the same stop key as a real run, but does not read the time limit.
void Tpulsomatprinc::probarClick()
{
    beginRun(ClickPlayer::Pass::PointerOnly);
}

// Both refusals return before any state is changed, so they leave nothing to undo; what is set up
// after them is taken back by paramor.
void Tpulsomatprinc::beginRun(ClickPlayer::Pass pass)
{
    if (m_script.isEmpty()) {
        Prompter::instance().message(
            QStringLiteral("Debe añadir antes las coordenadas donde hacer"));
        return;
    }
    // Without its stop key a run could not be ended: it does not start.
    m_desktop.hotKeys->setDescription(stopKey, QStringLiteral("Pulsomat: detener los clics"));
    if (!m_desktop.hotKeys->registerHotKey(stopKey, Qt::AltModifier, Qt::Key_S)) {
        // A session without hot keys is named as the cause, not a key someone else holds.
        const QString withheld = m_desktop.hotKeys->sessionNotice();
        Prompter::instance().message(
            withheld.isEmpty()
                ? QStringLiteral(
                      "No se puede registrar ALT + S para detener el programa; no se comienza")
                : withheld + QStringLiteral(" Sin ALT + S para detenerlo, no se comienza."));
        return;
    }
    // The script has at least one entry here, so the ends of the range differ and the bar does not
    // turn into a busy one.
    ProgressBar1->setRange(0, int(m_script.size()));
    ProgressBar1->setValue(0);
    contador->setText(QStringLiteral("0"));
    contadorvis->setText(QStringLiteral("0"));
    // Set before updateMarkers, which then hides the markers, and before the player starts, so
    // that no marker lies under the first point.
    m_running = true;
    setIdleControls(false);
    updateMarkers();
    m_player->start(pass);
}

void Tpulsomatprinc::SpeedButton1Click()
{
    // The present width is the only record of the state. This works because the window gets no
    // other width than these two.
    const bool widen = width() == m_narrowWidth;
    setFixedSize(widen ? m_wideWidth : m_narrowWidth, clientHeight);
    Memo1->setVisible(widen);
}

void Tpulsomatprinc::SpeedButton2Click()
{
    WebLink::open(Deployment::makerUrl());
}
