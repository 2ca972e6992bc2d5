#include "schedule/Talarma1.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "platform/dbus/LogindPower.h"
#include "schedule/DialUpHangUp.h"
#include "schedule/ScheduleInput.h"
#include "schedule/WallClock.h"
#include "schedule/WaveAlarmSound.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

const QString Dashes = QStringLiteral("--------");

Talarma1::Services suiteServices()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    return {bus, std::make_unique<SystemWallClock>(), std::make_unique<DialUpHangUp>(bus),
            std::make_unique<WaveAlarmSound>()};
}

const std::array<QString, 9> ActionCaptions = {
    QStringLiteral("Apaga ordenador desconectando corriente"),
    QStringLiteral("Apaga ordenador"),
    QStringLiteral("Reiniciar ordenador "),
    QStringLiteral("Apaga ordenador FORZANDO"),
    QStringLiteral("Hacer sonar alarma"),
    QStringLiteral("Ejecuta aplicación: "),
    QStringLiteral("Cortar la conexión a internet"),
    QStringLiteral("Hacer un LogOFF"),
    QStringLiteral("Hibernar el ordenador"),
};

} // namespace

Talarma1::Talarma1(ToolHost &host, QWidget *owner) : Talarma1(host, suiteServices(), owner)
{}

// Nothing of the shell is needed: the tool neither stores settings nor shows help.
Talarma1::Talarma1([[maybe_unused]] ToolHost &host, Services services, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      m_services(std::move(services)), m_power(std::make_unique<LogindPower>(m_services.systemBus)),
      m_actions(*m_power, *m_services.hangUp, *m_services.sound)
{
    setObjectName(QStringLiteral("Talarma1"));
    setWindowTitle(QStringLiteral("Vigilia 2.0"));
    WhiteBackground::paint(*this);
    setFixedSize(428, 444);

    buildControls();

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, ErrorGuard::guarded([this] { Timer1Timer(); }));
    connect(m_power.get(), &LogindPower::refused, this,
            ErrorGuard::guarded([](LogindPower::Request, const QString &text) {
                Prompter::instance().message(text);
            }));

    ScreenCentre::place(*this);
}

Talarma1::~Talarma1() = default;

QLabel *Talarma1::addLabel(const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, this);
    if (!name.isEmpty())
        named(label, name);
    label->setGeometry(geometry);
    return label;
}

void Talarma1::buildControls()
{
    QFont bold = font();
    bold.setBold(true);

    addLabel(QStringLiteral("Label2"), QStringLiteral("Son las :"), {16, 12, 150, 18});
    Label1 = addLabel(QStringLiteral("Label1"), Dashes, {180, 12, 120, 18});
    addLabel(QStringLiteral("Label3"), QStringLiteral("Vigilia activado para las:"),
             {16, 34, 160, 18});
    Label4 = addLabel(QStringLiteral("Label4"), Dashes, {180, 34, 120, 18});

    QLabel *prompt = addLabel(QString(), QStringLiteral("Hora programada: "), {16, 62, 110, 20});
    // The time box follows its label wherever the desktop's font makes the label end.
    prompt->resize(std::max(prompt->width(), prompt->sizeHint().width()), prompt->height());
    const int shift = std::max(0, prompt->geometry().right() + 2 - 128);
    MaskEdit1 = named(new QLineEdit(this), QStringLiteral("MaskEdit1"));
    MaskEdit1->setInputMask(QString::fromLatin1(ScheduleInput::TimeMask));
    MaskEdit1->setGeometry(128 + shift, 60, 64, 24);
    captioned(MaskEdit1, prompt);

    activador =
        named(new QCheckBox(QStringLiteral("Vigilia activado"), this), QStringLiteral("activador"));
    activador->setFont(bold);
    activador->setGeometry(220 + shift, 60, 190 - shift, 24);
    connect(activador, &QCheckBox::toggled, this,
            ErrorGuard::guarded([this](bool checked) { activadorClick(checked); }));

    a1 = addLabel(QStringLiteral("a1"),
                  QStringLiteral("En este momento, vigilia ya esta funcionando, puedes cerrarlo"),
                  {16, 92, 400, 18});
    a2 = addLabel(QStringLiteral("a2"),
                  QStringLiteral("pero NUNCA cerrar el KORVANIX (sino no funciona)"),
                  {16, 110, 400, 18});
    a1->hide();
    a2->hide();
    tapadera =
        addLabel(QStringLiteral("tapadera"), QString(58, QLatin1Char('-')), {16, 100, 400, 18});

    // Rows take the height the desktop's font needs; the window grows only if nine of them
    // cannot fit otherwise.
    const int editRow = std::max(24, MaskEdit1->sizeHint().height());
    int row = 22; // set from the first radio button
    int top = 134;
    for (int i = 0; i < 9; ++i) {
        const int number = i + 1;
        QRadioButton *button = named(new QRadioButton(ActionCaptions[i], this),
                                     QStringLiteral("RadioButton%1").arg(number));
        if (i == 0)
            row = std::max(row, button->sizeHint().height());
        addLabel(QString(), QStringLiteral("%1 - ").arg(number), {16, top, 24, row});
        button->setGeometry(40, top, 370, row);
        RadioButtons[i] = button;
        top += row + 2;
        if (number == ScheduledActions::StartProgram) {
            Edit1 = named(new QLineEdit(this), QStringLiteral("Edit1"));
            Edit1->setGeometry(40, top, 270, editRow);
            // Its caption is the radio button above it.
            Edit1->setAccessibleDescription(ActionCaptions[i].trimmed().chopped(1));
            SpeedButton2 = named(new QPushButton(QStringLiteral("Seleccionar"), this),
                                 QStringLiteral("SpeedButton2"));
            SpeedButton2->setGeometry(316, top, 96, editRow);
            connect(SpeedButton2, &QPushButton::clicked, this,
                    ErrorGuard::guarded([this] { SpeedButton2Click(); }));
            top += editRow + 4;
        } else if (number == ScheduledActions::HangUp) {
            QLabel *caption = addLabel(QStringLiteral("Label15"),
                                       QStringLiteral("y después ejecutar la acción número:"),
                                       {40, top, 230, editRow});
            Edit2 = named(new QLineEdit(QStringLiteral("2"), this), QStringLiteral("Edit2"));
            Edit2->setFont(bold);
            Edit2->setGeometry(272, top, 32, editRow);
            captioned(Edit2, caption);
            top += editRow + 2;
            addLabel(QStringLiteral("Label16"),
                     QStringLiteral("(Escribir \"0\" para no ejecutar ninguna)"),
                     {40, top, 300, row});
            top += row + 4;
        }
    }
    if (top + 8 > height())
        setFixedSize(width(), top + 8);
    RadioButtons[ScheduledActions::Alarm - 1]->setChecked(true);
    // Only a user's click warns: a follow-up selected by the clock must not wait for a box.
    connect(RadioButtons[ScheduledActions::ForcedShutDown - 1], &QRadioButton::clicked, this,
            ErrorGuard::guarded([this] { RadioButton4Click(); }));
    connect(RadioButtons[ScheduledActions::Hibernate - 1], &QRadioButton::clicked, this,
            ErrorGuard::guarded([this] { RadioButton9Click(); }));
}

bool Talarma1::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        ErrorGuard::run([this] { FormActivate(); });
    return QWidget::event(event);
}

void Talarma1::showEvent(QShowEvent *event)
{
    // Not every window manager activates a window it maps.
    ErrorGuard::run([this] { FormActivate(); });
    QWidget::showEvent(event);
}

void Talarma1::FormActivate()
{
    Label4->setText(LocaleText::longTime(m_target));
    Label1->setText(LocaleText::longTime(m_services.clock->now().time()));
    if (!Timer1->isActive())
        Timer1->start();
}

void Talarma1::refuseArming(const QString &text)
{
    Prompter::instance().message(text);
    activador->setChecked(false);
}

void Talarma1::activadorClick(bool checked)
{
    if (!checked) {
        a1->hide();
        a2->hide();
        tapadera->show();
        return;
    }
    const QString time = MaskEdit1->displayText();
    if (time == QLatin1String(ScheduleInput::EmptyTime))
        return refuseArming(
            QStringLiteral("Debes poner una hora a la que quieres que se active el VIGILIA"));
    if (!ScheduleInput::isFollowUp(Edit2->text()))
        return refuseArming(
            QStringLiteral("La opción numérica marcada para la opción 7 es incorrecta"));
    try {
        m_target = ScheduleInput::toTime(time);
    } catch (const KorError &) {
        activador->setChecked(false);
        throw;
    }
    Label4->setText(time);
    a1->show();
    a2->show();
    tapadera->hide();
}

ScheduledActions::Action Talarma1::selectedAction() const
{
    for (std::size_t i = 0; i < RadioButtons.size(); ++i) {
        if (RadioButtons[i]->isChecked())
            return static_cast<ScheduledActions::Action>(i + 1);
    }
    return ScheduledActions::Alarm; // one is always selected
}

void Talarma1::Timer1Timer()
{
    const QTime now = m_services.clock->now().time();
    Label1->setText(LocaleText::longTime(now));
    if (!activador->isChecked() || !ScheduleInput::sameMinute(now, m_target))
        return;
    activador->setChecked(false);
    const ScheduledActions::Action action = selectedAction();
    // The action runs once this tick has returned: a timer never fires while its own handler
    // runs, so a box opened here ("Es la hora") would stop the clock.
    QMetaObject::invokeMethod(
        this,
        [this, action, commandLine = Edit1->text()] {
            ErrorGuard::run([&] { m_actions.run(action, commandLine); });
        },
        Qt::QueuedConnection);
    if (action == ScheduledActions::HangUp)
        armFollowUp();
}

void Talarma1::armFollowUp()
{
    const QString number = Edit2->text();
    if (number == QLatin1String("0") || !ScheduleInput::isFollowUp(number))
        return;
    RadioButtons[number.toInt() - 1]->setChecked(true);
    activador->setChecked(true);
}

void Talarma1::RadioButton4Click()
{
    Prompter::instance().message(QStringLiteral(
        "Atención: apagar el PC con este metodo puede ocasionar pérdidas de datos en los "
        "programas abiertos (si tenían que guardar algo antes de ser cerrados no lo harán, se "
        "forzará su cerrado)."));
}

void Talarma1::RadioButton9Click()
{
    Prompter::instance().message(QStringLiteral(
        "IMPORTANTE: para que el ordenador se pueda \"Ibernar\", tienes que tener activa la "
        "función en windows, en el apartado de \"energía\" y tu PC debe tener esa capacidad"));
}

void Talarma1::SpeedButton2Click()
{
    const QString file =
        Prompter::instance().openFileName(QString(), QString(), QStringLiteral("Aplicaciones (*)"));
    if (file.isEmpty())
        return;
    Edit1->setText(QDir::toNativeSeparators(file));
    RadioButtons[ScheduledActions::StartProgram - 1]->setChecked(true);
}
