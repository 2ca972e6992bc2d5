#include "clicker/Tpulsomatprinc.h"

#include "clicker/ClickPlayer.h"
#include "clicker/ScriptColumn.h"
#include "common/ControlNames.h"
#include "common/Deployment.h"
#include "common/ErrorGuard.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WebLink.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SelectionText.h"
#include "platform/SyntheticInput.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int narrowWidth = 277; // client width of the 283-pixel window
constexpr int wideWidth = 585;   // client width of the 591-pixel window
constexpr int clientHeight = 436;
const QString initialWait = QStringLiteral("1000");
const QString blank = QStringLiteral("       ");

QPushButton *flatButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = named(new QPushButton(caption, parent), name, false);
    button->setFlat(true);
    return button;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

PulsomatDesktop PulsomatDesktop::real()
{
    return {createGlobalHotKeys(), createSyntheticInput(), createSelectionText()};
}

Tpulsomatprinc::Tpulsomatprinc(ToolHost &host, QWidget *owner)
    : Tpulsomatprinc(host, owner, PulsomatDesktop::real())
{}

Tpulsomatprinc::Tpulsomatprinc(ToolHost &, QWidget *owner, PulsomatDesktop desktop)
    : QWidget(owner, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      m_desktop(std::move(desktop))
{
    setObjectName(QStringLiteral("Tpulsomatprinc"));
    setWindowTitle(QStringLiteral("Korvanix - Pulsomat 2.3"));
    setStyleSheet(QStringLiteral("Tpulsomatprinc { background: white; }"));
    m_player = new ClickPlayer(m_script, *m_desktop.input, *m_desktop.selection, this);
    buildControls();
    connectControls();
    setFixedSize(m_narrowWidth, clientHeight);
    ScreenCentre::place(*this);
}

Tpulsomatprinc::~Tpulsomatprinc() = default;

void Tpulsomatprinc::buildControls()
{
    auto *left = new QWidget(this);
    left->setGeometry(0, 0, narrowWidth, clientHeight);
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(4, 4, 4, 0);

    auto *columns = new QGridLayout;
    fix = new ScriptColumn(QStringLiteral("fix"), false, left);
    doi = new ScriptColumn(QStringLiteral("doi"), false, left);
    corx = new ScriptColumn(QStringLiteral("corx"), true, left);
    cory = new ScriptColumn(QStringLiteral("cory"), true, left);
    timpo = new ScriptColumn(QStringLiteral("timpo"), true, left);
    const QStringList captions{QStringLiteral("Ftel"), QStringLiteral("D?I?"), QStringLiteral("X"),
                               QStringLiteral("Y"), QStringLiteral("Tiempo")};
    int column = 0;
    for (ScriptColumn *list : {fix, doi, corx, cory, timpo}) {
        QLabel *label = caption(captions[column], left);
        captioned(list, label);
        columns->addWidget(label, 0, column);
        columns->addWidget(list, 1, column);
        ++column;
    }
    fix->setFixedWidth(32);
    doi->setFixedWidth(32);
    contadorvis = named(new QLabel(QStringLiteral("0"), left), QStringLiteral("contadorvis"));
    contadorvis->setStyleSheet(QStringLiteral("font-weight: bold;"));
    contadorvis->setAlignment(Qt::AlignCenter);
    ProgressBar1 = named(new QProgressBar(left), QStringLiteral("ProgressBar1"));
    ProgressBar1->setOrientation(Qt::Vertical);
    ProgressBar1->setTextVisible(false);
    // Equal ends would make an animated busy bar; an empty script shows an empty one.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setFixedWidth(14);
    ProgressBar1->setValue(0);
    auto *panel = new QVBoxLayout;
    panel->addWidget(contadorvis);
    panel->addWidget(ProgressBar1, 1, Qt::AlignHCenter);
    columns->addLayout(panel, 0, 5, 2, 1);
    layout->addLayout(columns, 1);

    contador = named(new QLabel(QStringLiteral("0"), left), QStringLiteral("contador"));
    contador->hide();

    GroupBox2 =
        named(new QGroupBox(QStringLiteral("Espera al hacer clic ( 1000 = 1 segundo)  "), left),
              QStringLiteral("GroupBox2"), false);
    timpodefecto = named(new QLineEdit(initialWait, GroupBox2), QStringLiteral("timpodefecto"));
    timpodefecto->setToolTip(QStringLiteral("1000 milisegundos = 1 segundo"));
    preguntaboxb = named(new QRadioButton(QStringLiteral("Usar siempre este valor"), GroupBox2),
                         QStringLiteral("preguntaboxb"), false);
    preguntabox = named(new QRadioButton(QStringLiteral("Preguntar en cada coordenada"), GroupBox2),
                        QStringLiteral("preguntabox"), false);
    preguntaboxb->setChecked(true);
    auto *waitLayout = new QGridLayout(GroupBox2);
    waitLayout->addWidget(timpodefecto, 0, 0, 2, 1);
    waitLayout->addWidget(preguntaboxb, 0, 1);
    waitLayout->addWidget(preguntabox, 1, 1);
    layout->addWidget(GroupBox2);

    GroupBox3 = named(new QGroupBox(QStringLiteral("Otras opciones "), left),
                      QStringLiteral("GroupBox3"), false);
    minimiz = named(new QCheckBox(QStringLiteral("Minimizar al comenzar"), GroupBox3),
                    QStringLiteral("minimiz"), false);
    // Not straight in the group box: an empty label there would be read as the box's title.
    auto *rewrite = new QWidget(GroupBox3);
    capturatin = named(new QLabel(rewrite), QStringLiteral("capturatin"));
    retokado = named(new QLabel(rewrite), QStringLiteral("retokado"));
    auto *rewriteLayout = new QHBoxLayout(rewrite);
    rewriteLayout->setContentsMargins(0, 0, 0, 0);
    rewriteLayout->addWidget(capturatin);
    rewriteLayout->addWidget(retokado);
    probar = flatButton(QStringLiteral("Probar sin pulsar"), QStringLiteral("probar"), GroupBox3);
    probar->setEnabled(false);
    auto *optionsLayout = new QGridLayout(GroupBox3);
    optionsLayout->addWidget(minimiz, 0, 0);
    optionsLayout->addWidget(rewrite, 0, 1);
    optionsLayout->addWidget(probar, 1, 0, Qt::AlignLeft);
    layout->addWidget(GroupBox3);

    Button3 =
        flatButton(QStringLiteral("APAGAR detector coordenadas"), QStringLiteral("Button3"), left);
    SpeedButton1 = flatButton(QStringLiteral("Ayuda"), QStringLiteral("SpeedButton1"), left);
    gogo = flatButton(QStringLiteral("Comenzar"), QStringLiteral("gogo"), left);
    gogo->setEnabled(false);
    // Room for the longer of its two captions, which it takes later.
    Button3->setText(QStringLiteral("ENCENDER detector coordenadas"));
    const int switchedOffWidth = Button3->sizeHint().width();
    Button3->setText(QStringLiteral("APAGAR detector coordenadas"));
    Button3->setMinimumWidth(std::max(switchedOffWidth, Button3->sizeHint().width()));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3, 1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(gogo);
    layout->addLayout(buttons);

    Panel1 = named(new QWidget(left), QStringLiteral("Panel1"), false);
    Label4 = named(new QLabel(QStringLiteral("   ALT + C = agregar coordenada"), Panel1),
                   QStringLiteral("Label4"), false);
    Label4->setStyleSheet(QStringLiteral("color: maroon;"));
    x = named(new QLabel(blank, Panel1), QStringLiteral("x"));
    y = named(new QLabel(blank, Panel1), QStringLiteral("y"));
    // The widest position or the blanks: the captions stay put as the numbers change.
    for (QLabel *coordinate : {x, y}) {
        const QFontMetrics metrics = coordinate->fontMetrics();
        coordinate->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("00000")),
                                             metrics.horizontalAdvance(blank)));
    }
    auto *status = new QHBoxLayout(Panel1);
    status->setContentsMargins(2, 0, 2, 0);
    status->addWidget(Label4);
    status->addStretch(1); // keeps the position at the right also while the hint is hidden
    status->addWidget(new QLabel(QStringLiteral("X: "), Panel1));
    status->addWidget(x);
    status->addWidget(new QLabel(QStringLiteral("   Y: "), Panel1));
    status->addWidget(y);
    layout->addWidget(Panel1);

    SpeedButton2 = flatButton(QStringLiteral("Más utilidades gratuitas en nuestra página web"),
                              QStringLiteral("SpeedButton2"), left);
    SpeedButton2->setStyleSheet(QStringLiteral("color: rgb(37, 53, 94); font-weight: bold;"));
    layout->addWidget(SpeedButton2);

    Memo1 = named(new QPlainTextEdit(helpText(), this), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wider than 277 pixels where the desktop's font needs it for the texts of the left side.
    m_narrowWidth = std::max(narrowWidth, left->minimumSizeHint().width());
    m_wideWidth = m_narrowWidth + wideWidth - narrowWidth;
    left->setGeometry(0, 0, m_narrowWidth, clientHeight);
    Memo1->setGeometry(m_narrowWidth + 6, 4, wideWidth - narrowWidth - 10, clientHeight - 8);
    Memo1->hide(); // outside the narrow window: not there for a screen reader either

    PopupMenu1 = named(new QMenu(this), QStringLiteral("PopupMenu1"), false);
    Borrar1 = named(PopupMenu1->addAction(QStringLiteral("Borrar seleccionado")),
                    QStringLiteral("Borrar1"));
    BorrarTODO1 =
        named(PopupMenu1->addAction(QStringLiteral("Borrar TODO")), QStringLiteral("BorrarTODO1"));

    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
    Timer2->setInterval(100);
}

void Tpulsomatprinc::connectControls()
{
    for (ScriptColumn *list : {fix, doi, corx, cory, timpo}) {
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { rowClick(row); });
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](QPoint point) { PopupMenu1->popup(list->mapToGlobal(point)); });
    }
    connect(fix, &QListWidget::itemDoubleClicked, this,
            ErrorGuard::guarded([this] { fixDblClick(); }));
    connect(doi, &QListWidget::itemDoubleClicked, this,
            ErrorGuard::guarded([this] { doiDblClick(); }));
    connect(timpo, &QListWidget::itemDoubleClicked, this,
            ErrorGuard::guarded([this] { timpoDblClick(); }));
    for (ScriptColumn *list : {corx, cory, timpo})
        connect(list, &ScriptColumn::droppedAt, this,
                ErrorGuard::guarded([this](int row) { rowDragDrop(row); }));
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
        contador->setText(QString::number(number >= m_script.size() ? 0 : number));
    });
    connect(m_player, &ClickPlayer::finished, this, [this] { endRun(); });
    connect(m_player, &ClickPlayer::stopRequested, this, [this] { endRun(); });
    connect(m_player, &ClickPlayer::captured, capturatin, &QLabel::setText);
    connect(m_player, &ClickPlayer::rewriting, retokado, &QLabel::setText);
}

QString Tpulsomatprinc::helpText() const
{
    return QStringLiteral(
        "Este programa hace clic en los puntos de la pantalla que le indiques, esperando en cada "
        "uno el tiempo que le pongas, para automatizar una tarea como si estuvieras tú delante "
        "del ratón.\n\n"
        "1. Al abrir la ventana el detector de coordenadas está encendido: sitúa el ratón en el "
        "punto deseado y pulsa ALT + C para memorizarlo.\n"
        "2. Cuando tengas todos los puntos, apaga el detector con su botón.\n"
        "3. Pulsa \"comenzar\" y el programa hará clic en los puntos memorizados, por orden.\n"
        "Para detenerlo pulsa ALT + S, o lleva el ratón a la esquina superior izquierda de la "
        "pantalla y déjalo allí medio segundo.\n"
        "\"Probar sin pulsar\" recorre los puntos con sus esperas moviendo solo el ratón, sin "
        "hacer clic ni escribir, para comprobarlos antes de comenzar.\n\n"
        "MAS OPCIONES\n"
        "La columna \"Ftel\" se llena de ceros; con un doble clic un cero pasa a \"1\" y entonces, "
        "en ese punto, el número que haya escrito se borra y se vuelve a escribir en bloques de 3 "
        "cifras (\"123 456 789\"), 9 como máximo. Sirve donde se escribieron teléfonos en formatos "
        "distintos.\n"
        "La columna \"D?I?\" elige el botón del ratón: izquierdo (I) o derecho (D).\n\n"
        "CURIOSIDADES\n"
        "Un clic con el botón derecho en las listas borra la entrada en la que se hizo clic "
        "antes.\n"
        "Un doble clic en la columna \"Tiempo\" cambia la espera de esa entrada.\n"
        "Las entradas se pueden arrastrar arriba y abajo en la columna X o Y.\n\n"
        "Recuerda: 1000 milisegundos = 1 segundo");
}

bool Tpulsomatprinc::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        ErrorGuard::run([this] { FormActivate(); });
    return QWidget::event(event);
}

void Tpulsomatprinc::closeEvent(QCloseEvent *event)
{
    ErrorGuard::run([this] { FormClose(); });
    QWidget::closeEvent(event);
}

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
    const bool registered =
        m_desktop.hotKeys->registerHotKey(addPointKey, Qt::AltModifier, Qt::Key_C);
    Label4->setText(registered ? QStringLiteral("   ALT + C = agregar coordenada")
                               : QStringLiteral("   ALT + C no disponible"));
}

void Tpulsomatprinc::FormClose()
{
    Timer2->stop();
    m_desktop.hotKeys->unregisterHotKey(addPointKey);
    if (!m_running)
        m_desktop.hotKeys->unregisterHotKey(stopKey);
}

void Tpulsomatprinc::HtoK(int id)
{
    if (id == addPointKey)
        capturacoordenada();
    else if (id == stopKey)
        endRun();
}

void Tpulsomatprinc::endRun()
{
    paramor();
    setStartEnabled(true);
}

void Tpulsomatprinc::capturacoordenada()
{
    ClickEntry entry;
    entry.corx = x->text();
    entry.cory = y->text();
    entry.timpo = timpodefecto->text();
    if (preguntabox->isChecked()) {
        entry.timpo = Prompter::instance()
                          .input(QStringLiteral("Tiempo hasta activar esta coordenada"),
                                 QStringLiteral("milisegundos"), timpodefecto->text())
                          .value_or(timpodefecto->text());
    }
    m_script.append(entry);
    showScript(selectedRow());
}

void Tpulsomatprinc::paramor()
{
    m_player->stop();
    m_running = false;
    setIdleControls(true);
    m_desktop.hotKeys->unregisterHotKey(stopKey);
    contadorvis->setText(QStringLiteral("0"));
}

void Tpulsomatprinc::Timer2Timer()
{
    if (const std::optional<QPoint> position = m_desktop.input->cursorPosition()) {
        x->setText(QString::number(position->x()));
        y->setText(QString::number(position->y()));
    }
}

void Tpulsomatprinc::Button3Click()
{
    m_detectorOn = !m_detectorOn;
    if (!m_detectorOn) {
        Label4->hide();
        Timer2->stop();
        x->setText(blank);
        y->setText(blank);
        m_desktop.hotKeys->unregisterHotKey(addPointKey);
        Button3->setText(QStringLiteral("ENCENDER detector coordenadas"));
        setStartEnabled(true);
    } else {
        Button3->setText(QStringLiteral("APAGAR detector coordenadas"));
        Label4->show();
        setStartEnabled(false);
        registerAddPointKey();
        Timer2->start();
    }
}

int Tpulsomatprinc::selectedRow() const
{
    return corx->currentRow();
}

void Tpulsomatprinc::rowClick(int row)
{
    for (ScriptColumn *list : {fix, doi, corx, cory, timpo}) {
        if (list->currentRow() != row) {
            const QSignalBlocker quiet(list);
            list->setCurrentRow(row);
        }
    }
}

void Tpulsomatprinc::showScript(int selected)
{
    const QList<ClickEntry> &entries = m_script.entries();
    const auto fill = [&](ScriptColumn *list, QString ClickEntry::*field) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const ClickEntry &entry : entries)
            list->addItem(entry.*field);
        list->setCurrentRow(selected < list->count() ? selected : -1);
    };
    fill(fix, &ClickEntry::fix);
    fill(doi, &ClickEntry::doi);
    fill(corx, &ClickEntry::corx);
    fill(cory, &ClickEntry::cory);
    fill(timpo, &ClickEntry::timpo);
}

void Tpulsomatprinc::fixDblClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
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
    m_script.move(row, target);
    showScript(std::min<int>(target, int(m_script.size()) - 1));
}

void Tpulsomatprinc::Borrar1Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    m_script.remove(row);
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
}

void Tpulsomatprinc::gogoClick()
{
    if (minimiz->isChecked())
        showMinimized();
    Prompter::instance().message(
        QStringLiteral("Pulse las teclas ALT + S para detener el programa\n"
                       "(o lleve el ratón a la esquina superior izquierda de la pantalla y "
                       "déjelo allí medio segundo)"));
    beginRun(ClickPlayer::Pass::Clicks);
}

void Tpulsomatprinc::probarClick()
{
    beginRun(ClickPlayer::Pass::PointerOnly);
}

void Tpulsomatprinc::beginRun(ClickPlayer::Pass pass)
{
    if (m_script.isEmpty()) {
        Prompter::instance().message(
            QStringLiteral("Debe añadir antes las coordenadas donde hacer"));
        return;
    }
    // Without its stop key a run could not be ended: it does not start.
    if (!m_desktop.hotKeys->registerHotKey(stopKey, Qt::AltModifier, Qt::Key_S)) {
        Prompter::instance().message(QStringLiteral(
            "No se puede registrar ALT + S para detener el programa; no se comienza"));
        return;
    }
    ProgressBar1->setRange(0, int(m_script.size()));
    ProgressBar1->setValue(0);
    contador->setText(QStringLiteral("0"));
    contadorvis->setText(QStringLiteral("0"));
    m_running = true;
    setIdleControls(false);
    m_player->start(pass);
}

void Tpulsomatprinc::SpeedButton1Click()
{
    const bool widen = width() == m_narrowWidth;
    setFixedSize(widen ? m_wideWidth : m_narrowWidth, clientHeight);
    Memo1->setVisible(widen);
}

void Tpulsomatprinc::SpeedButton2Click()
{
    WebLink::open(Deployment::makerUrl());
}
