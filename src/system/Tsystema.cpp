/*
 * Shows the state of this computer in one panel and switches parts of it: desktop icons, beep and
 * Bluetooth. The constructor builds the controls, then FormCreate reads the current state into the
 * beep and Bluetooth switches with their signals blocked. After that, a radio button that turns on
 * calls its handler, which passes the change to a service in m_services or to m_beep. Showing the
 * window starts a one-second timer for the running time, and closing it stops the timer. The
 * address arrives later, from an asynchronous lookup.
 */
#include "system/Tsystema.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/LocalAddress.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "platform/DesktopTweaks.h"
#include "system/RfkillBluetooth.h"
#include "system/RunningTime.h"
#include "system/SupportReport.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHostInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

const QColor Accent(37, 53, 94);

Tsystema::Services suiteServices()
{
    return {createDesktopTweaks(), std::make_unique<RfkillBluetooth>()};
}

// The sample shown where a toolbar picture would be previewed.
QPixmap samplePicture()
{
    QPixmap picture(240, 80);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, picture.width(), 0);
    gradient.setColorAt(0, Accent);
    gradient.setColorAt(1, Qt::white);
    // A new QPixmap has undefined content, so the gradient has to cover the whole rectangle before
    // the text goes on.
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Korvanix"));
    return picture;
}

} // namespace

// Supplies the services of this platform; the constructor below takes them from its caller. That
// one builds m_beep on *m_services.desktop, so the class must declare m_services before m_beep:
// members are initialised in order of declaration.
Tsystema::Tsystema(ToolHost &host, QWidget *owner) : Tsystema(host, suiteServices(), owner)
{}

// Nothing of the shell is needed: the panel stores nothing and shows no help.
Tsystema::Tsystema([[maybe_unused]] ToolHost &host, Services services, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_services(std::move(services)), m_beep(*m_services.desktop)
{
    setObjectName(QStringLiteral("Tsystema"));
    setWindowTitle(QStringLiteral("KorSystem 1.5"));
    WhiteBackground::paint(*this);
    setFixedSize(519, 266);

    // The controls must exist before FormCreate, which checks some of them. Timer1 is connected
    // here but not started; FormShow does that.
    buildControls();
    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));

    ErrorGuard::run([this] { FormCreate(); });
    ScreenCentre::place(*this);
}

Tsystema::~Tsystema() = default;

QGroupBox *Tsystema::addGroup(const QString &caption, const QRect &geometry)
{
    auto *group = new QGroupBox(caption, this);
    group->setGeometry(geometry);
    return group;
}

// A null handler leaves the button without effect, as in the "Inicio" group, which is disabled.
// Buttons in one group box exclude each other because they share a parent.
QRadioButton *Tsystema::addRadio(QGroupBox *group, const QString &name, const QString &caption,
                                 const QRect &geometry, void (Tsystema::*handler)())
{
    QRadioButton *button = named(new QRadioButton(caption, group), name);
    button->setGeometry(geometry);
    // On toggled, not clicked: moving the selection with the arrow keys switches too.
    if (handler) {
        connect(button, &QRadioButton::toggled, this,
                ErrorGuard::guarded([this, handler](bool checked) {
                    // toggled fires on both buttons of a change: going from RadioButton1 to
                    // RadioButton2 sends false from the first and true from the second, and just
                    // RadioButton2Click may run.
                    if (checked)
                        (this->*handler)();
                }));
    }
    return button;
}

// findChildren sees the controls that exist at the call, nested ones included, so this has to come
// after the group is filled.
void Tsystema::unavailable(QGroupBox *group, const QString &hint)
{
    group->setEnabled(false);
    group->setToolTip(hint);
    for (QWidget *control : group->findChildren<QWidget *>())
        control->setToolTip(hint);
}

void Tsystema::buildControls()
{
    QGroupBox *icons = addGroup(QStringLiteral(" Iconos del escritorio "), {8, 4, 165, 62});
    RadioButton1 = addRadio(icons, QStringLiteral("RadioButton1"), QStringLiteral("Mostrandose"),
                            {10, 18, 150, 20}, &Tsystema::RadioButton1Click);
    RadioButton2 = addRadio(icons, QStringLiteral("RadioButton2"), QStringLiteral("Ocultados"),
                            {10, 38, 150, 20}, &Tsystema::RadioButton2Click);

    QGroupBox *start = addGroup(QStringLiteral(" Botón \"Inicio\" "), {179, 4, 165, 62});
    RadioButton3 = addRadio(start, QStringLiteral("RadioButton3"), QStringLiteral("Activado"),
                            {10, 18, 150, 20}, nullptr);
    RadioButton4 = addRadio(start, QStringLiteral("RadioButton4"), QStringLiteral("Desactivado"),
                            {10, 38, 150, 20}, nullptr);
    unavailable(start, QStringLiteral("Los escritorios de Linux no tienen un botón \"Inicio\" "
                                      "que se pueda desactivar"));

    QGroupBox *beep = addGroup(QStringLiteral(" \"Beep\" de windows "), {350, 4, 161, 62});
    RadioButton5 = addRadio(beep, QStringLiteral("RadioButton5"), QStringLiteral("Activado"),
                            {10, 18, 145, 20}, &Tsystema::RadioButton5Click);
    RadioButton6 = addRadio(beep, QStringLiteral("RadioButton6"), QStringLiteral("Desactivado"),
                            {10, 38, 145, 20}, &Tsystema::RadioButton6Click);
    // A non-empty notice disables the two groups that work through m_services.desktop and becomes
    // their hint. Bluetooth has its own service and stays enabled.
    if (const QString withheld = m_services.desktop->sessionNotice(); !withheld.isEmpty()) {
        unavailable(icons, withheld);
        unavailable(beep, withheld);
    }

    QGroupBox *address = addGroup(QStringLiteral(" Dirección IP  "), {8, 70, 250, 48});
    miip = named(new QLabel(QStringLiteral("999.999.999.999"), address), QStringLiteral("miip"));
    miip->setGeometry(8, 20, 134, 22);
    miip->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so eventFilter watches its mouse events and calls miipClick.
    miip->installEventFilter(this);
    copiainforme = named(new QPushButton(QStringLiteral("Copiar informe"), address),
                         QStringLiteral("copiainforme"));
    copiainforme->setGeometry(146, 17, 98, 26);
    copiainforme->setToolTip(QStringLiteral("Copia al portapapeles los datos de este ordenador "
                                            "que pide quien te ayuda con él"));
    connect(copiainforme, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { copiainformeClick(); }));

    QGroupBox *bluetooth =
        addGroup(QStringLiteral(" Driver Bluetooth de microsoft "), {264, 70, 247, 48});
    blueon = addRadio(bluetooth, QStringLiteral("blueon"), QStringLiteral("Activado"),
                      {8, 20, 90, 22}, &Tsystema::blueonClick);
    blueoff = addRadio(bluetooth, QStringLiteral("blueoff"), QStringLiteral("Desactivado"),
                       {100, 20, 100, 22}, &Tsystema::blueoffClick);

    QGroupBox *running =
        addGroup(QStringLiteral(" Tiempo que ha estado encendido el PC desde el último apagado "),
                 {8, 122, 503, 42});
    tiempoence =
        named(new QLabel(QString(30, QLatin1Char('-')), running), QStringLiteral("tiempoence"));
    tiempoence->setGeometry(8, 18, 487, 20);

    QGroupBox *picture = addGroup(QStringLiteral(" Sustituir imagen de la barra de herramientas "
                                                 "de \"Internet Explorer\" "),
                                  {8, 168, 503, 94});
    SpeedButton1 = named(new QPushButton(QStringLiteral("Cargar imagen"), picture),
                         QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(8, 24, 100, 26);
    setimageya =
        named(new QPushButton(QStringLiteral("Fijar"), picture), QStringLiteral("setimageya"));
    setimageya->setGeometry(112, 24, 64, 26);
    removeimageya = named(new QPushButton(QStringLiteral("Eliminar"), picture),
                          QStringLiteral("removeimageya"));
    removeimageya->setGeometry(180, 24, 72, 26);
    auto *pnaelimagen = named(new QFrame(picture), QStringLiteral("pnaelimagen"));
    pnaelimagen->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnaelimagen->setGeometry(260, 18, 235, 70);
    Image1 = namedPicture(new QLabel(pnaelimagen), QStringLiteral("Image1"),
                          QStringLiteral("Imagen de muestra de la barra de herramientas"));
    // Two pixels inside the 235 by 70 frame on each side: 235 - 4 = 231 and 70 - 4 = 66. The 240
    // by 80 sample is scaled to fit.
    Image1->setGeometry(2, 2, 231, 66);
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(samplePicture());
    unavailable(picture, QStringLiteral("Internet Explorer no existe en Linux: no hay barra de "
                                        "herramientas a la que cambiar la imagen"));
}

// The switches show the state just read; re-applying it would change nothing, so the
// handlers stay quiet here (and nothing is written while the state is only being shown).
void Tsystema::FormCreate()
{
    // With an empty answer the state is not known, and neither button is checked.
    if (const std::optional<bool> on = m_beep.isOn()) {
        QRadioButton *button = *on ? RadioButton5 : RadioButton6;
        // Without the blocker setChecked would emit toggled, and the handler would switch the beep
        // just because the window opened.
        const QSignalBlocker quiet(button);
        button->setChecked(true);
    }
    // The name lookup may take a while: the label keeps its placeholder until it answers. A
    // name that maps to loopback gives way to an address the others can reach.
    QHostInfo::lookupHost(
        QHostInfo::localHostName(), this, ErrorGuard::guarded([this](const QHostInfo &info) {
            // This runs later, from the event loop of the window's thread. With `this` as context,
            // nothing is called if the window is gone by then. A failed lookup has no addresses
            // and leaves `resolved` empty.
            QStringList resolved;
            for (const QHostAddress &address : info.addresses())
                resolved.append(address.toString());
            miip->setText(LocalAddress::choose(resolved, LocalAddress::upInterfaces()));
        }));
    // isOn has no third answer, so a computer without such a radio is shown as off.
    QRadioButton *bluetooth = m_services.bluetooth->isOn() ? blueon : blueoff;
    const QSignalBlocker quiet(bluetooth);
    bluetooth->setChecked(true);
}

void Tsystema::showEvent(QShowEvent *event)
{
    // Guarded on its own, so that an error in FormShow does not keep the base class from handling
    // the event.
    ErrorGuard::run([this] { FormShow(); });
    QWidget::showEvent(event);
}

void Tsystema::closeEvent(QCloseEvent *event)
{
    // The running time need not be read for a closed window. The next show starts the timer again
    // through FormShow.
    Timer1->stop();
    QWidget::closeEvent(event);
}

bool Tsystema::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == miip && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        ErrorGuard::run([this] { miipClick(); });
    // The event is passed on instead of being swallowed, so the label still handles its own mouse
    // release.
    return QWidget::eventFilter(watched, event);
}

void Tsystema::FormShow()
{
    // Reads the time at once; waiting for the timer's first tick would leave the dashes in place
    // for a second.
    Timer1Timer();
    Timer1->start();
}

void Tsystema::Timer1Timer()
{
    // When the time cannot be read, the last text stays as it is.
    if (const std::optional<quint64> seconds = RunningTime::uptimeSeconds())
        tiempoence->setText(RunningTime::text(*seconds));
}

void Tsystema::RadioButton1Click()
{
    m_services.desktop->setDesktopIconsVisible(true);
}

void Tsystema::RadioButton2Click()
{
    m_services.desktop->setDesktopIconsVisible(false);
}

void Tsystema::RadioButton5Click()
{
    m_beep.switchOn();
}

void Tsystema::RadioButton6Click()
{
    m_beep.switchOff();
}

void Tsystema::miipClick()
{
    QGuiApplication::clipboard()->setText(miip->text());
    Prompter::instance().message(QStringLiteral("Tu IP ha sido copiada al portapapeles"));
}

void Tsystema::copiainformeClick()
{
    // The facts are gathered at the click, so the report can be newer than what the window shows.
    QGuiApplication::clipboard()->setText(SupportReport::text(SupportReport::gather()));
    Prompter::instance().message(QStringLiteral("El informe ha sido copiado al portapapeles"));
}

// Asks for the present state first, which may have changed outside this window since it was read.
// If it is already the wanted one, nothing is sent and no message appears.
void Tsystema::switchBluetooth(bool on)
{
    if (m_services.bluetooth->isOn() == on)
        return;
    if (!m_services.bluetooth->setOn(on))
        Prompter::instance().message(
            QStringLiteral("Error, no se ha podido realizar la opción solicitada"));
}

void Tsystema::blueonClick()
{
    switchBluetooth(true);
}

void Tsystema::blueoffClick()
{
    switchBluetooth(false);
}
