#include "schedule/Talarma1.h"

#include "common/ControlNames.h"
#include "common/ErrorGuard.h"
#include "common/FileChoice.h"
#include "common/FileErrors.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "common/Prompter.h"
#include "common/ScreenCentre.h"
#include "common/WhiteBackground.h"
#include "platform/dbus/LogindPower.h"
#include "schedule/DialUpHangUp.h"
#include "schedule/ScheduleInput.h"
#include "schedule/Thistorial.h"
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
#include <cerrno>
#include <utility>

namespace {

const QString Dashes = QStringLiteral("--------");
// More than this between two ticks of the one-second clock is time Vigilia did not see.
constexpr qint64 GapSeconds = 60;

// The hang-up and the window's own power service share this one system bus connection.
Talarma1::Services suiteServices()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    return {bus, std::make_unique<SystemWallClock>(), std::make_unique<DialUpHangUp>(bus),
            std::make_unique<WaveAlarmSound>()};
}

// Indexed by action number minus one, so the order must follow ScheduledActions::Action: entry 4,
// the alarm, belongs to action 5.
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
            ErrorGuard::guarded([this](LogindPower::Request, const QString &text) {
                keep(ActionHistory::Event::Refused, m_lastFired, text);
                Prompter::instance().message(text);
            }));
    connect(m_power.get(), &LogindPower::answered, this,
            ErrorGuard::guarded([this](LogindPower::Ability ability, const QString &answer) {
                abilityAnswered(ability, answer);
            }));
    connect(m_power.get(), &LogindPower::sleeping, this,
            ErrorGuard::guarded([this](bool start) { sleeping(start); }));
    m_power->watchSleep();

    ScreenCentre::place(*this);
}

Talarma1::~Talarma1() = default;

// An empty name leaves the label without an object name, as for the row numbers. The window owns
// every label through its parent.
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
            spoken(Edit1, ActionCaptions[i].trimmed().chopped(1));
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
    for (int number :
         {ScheduledActions::PowerOff, ScheduledActions::ShutDown, ScheduledActions::Restart,
          ScheduledActions::ForcedShutDown, ScheduledActions::Hibernate}) {
        QLabel *notice = addLabel(QStringLiteral("aviso%1").arg(number), QString(),
                                  RadioButtons[number - 1]->geometry());
        notice->hide();
        avisos[number - 1] = notice;
    }
    historial =
        named(new QPushButton(QStringLiteral("Historial"), this), QStringLiteral("historial"));
    historial->setGeometry(316, 10, std::max(96, historial->sizeHint().width()), 26);
    historial->setToolTip(QStringLiteral("Lo que Vigilia ha activado, ejecutado, rechazado y "
                                         "cancelado, para exportarlo"));
    connect(historial, &QPushButton::clicked, this,
            ErrorGuard::guarded([this] { historialClick(); }));
    if (top + 8 > height())
        setFixedSize(width(), top + 8);
    RadioButtons[ScheduledActions::Alarm - 1]->setChecked(true);
    // Only a user's click warns: a follow-up selected by the clock must not wait for a box.
    connect(RadioButtons[ScheduledActions::ForcedShutDown - 1], &QRadioButton::clicked, this,
            ErrorGuard::guarded([this] { RadioButton4Click(); }));
    connect(RadioButtons[ScheduledActions::Hibernate - 1], &QRadioButton::clicked, this,
            ErrorGuard::guarded([this] { RadioButton9Click(); }));
}

// Refreshes the labels whenever the window becomes active; the event still goes on to QWidget.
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
    if (!std::exchange(m_askedAbilities, true))
        m_power->askAbilities();
    Label4->setText(LocaleText::longTime(m_target));
    Label1->setText(LocaleText::longTime(m_services.clock->now().time()));
    if (!Timer1->isActive())
        Timer1->start();
}

void Talarma1::refuseArming(const QString &text)
{
    keep(ActionHistory::Event::Refused, selectedAction(), text);
    Prompter::instance().message(text);
    activador->setChecked(false);
}

void Talarma1::activadorClick(bool checked)
{
    if (!checked) {
        a1->hide();
        a2->hide();
        tapadera->show();
        if (std::exchange(m_armed, false) && !m_firing)
            keep(ActionHistory::Event::Cancelled, selectedAction(),
                 QStringLiteral("desactivada antes de la hora"));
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
    } catch (const KorError &error) {
        keep(ActionHistory::Event::Refused, selectedAction(), error.message());
        activador->setChecked(false);
        throw;
    }
    m_armed = true;
    m_lastTick = m_services.clock->now();
    keep(ActionHistory::Event::Armed, selectedAction(),
         m_followUp ? QStringLiteral("acción siguiente a cortar la conexión") : QString());
    m_power->askAbilities();
    Label4->setText(time);
    a1->show();
    a2->show();
    tapadera->hide();
}

// Turns the button's index back into an action number: index 6 is action 7, HangUp.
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
    const QDateTime now = m_services.clock->now();
    Label1->setText(LocaleText::longTime(now.time()));
    const QDateTime last = std::exchange(m_lastTick, now);
    const bool slept = m_slept;
    if (std::exchange(m_woke, false))
        m_slept = false;
    if (!activador->isChecked())
        return;
    if (last.isValid() && last.secsTo(now) > GapSeconds) {
        if (const auto missed = ScheduleInput::missedMinute(last, now, m_target))
            return missedMinute(*missed, slept);
    }
    if (!ScheduleInput::sameMinute(now.time(), m_target))
        return;
    m_firing = true;
    activador->setChecked(false);
    m_firing = false;
    const ScheduledActions::Action action = selectedAction();
    runLater(action, {});
    if (action == ScheduledActions::HangUp)
        armFollowUp();
}

// The action runs once this tick has returned: a timer never fires while its own handler
// runs, so a box opened here ("Es la hora") would stop the clock.
void Talarma1::runLater(ScheduledActions::Action action, const QString &detail)
{
    QMetaObject::invokeMethod(
        this,
        [this, action, detail, commandLine = Edit1->text()] {
            ErrorGuard::run([&] {
                m_lastFired = action;
                keep(ActionHistory::Event::Fired, action, detail);
                if (const QString failure = m_actions.run(action, commandLine); !failure.isEmpty())
                    keep(ActionHistory::Event::Refused, action, failure);
            });
        },
        Qt::QueuedConnection);
}

// Late, not lost: the action is not run unseen, and not dropped without a word either.
void Talarma1::missedMinute(const QDateTime &minute, bool slept)
{
    m_firing = true;
    activador->setChecked(false);
    m_firing = false;
    const ScheduledActions::Action action = selectedAction();
    const QString followUp = Edit2->text();
    QMetaObject::invokeMethod(
        this,
        [this, action, followUp, slept, minute] {
            ErrorGuard::run([&] {
                const QString when = minute.toString(QStringLiteral("HH:mm"));
                const QString passed =
                    slept ? QStringLiteral("La hora programada (%1) pasó mientras el equipo "
                                           "estaba suspendido.")
                                .arg(when)
                          : QStringLiteral("La hora programada (%1) pasó sin que Vigilia "
                                           "pudiera atenderla (el equipo estaba suspendido o "
                                           "se adelantó el reloj).")
                                .arg(when);
                if (!Prompter::instance().askYesNo(
                        passed + QStringLiteral(" ¿Ejecutar ahora «%1»?").arg(caption(action)))) {
                    keep(ActionHistory::Event::Cancelled, action,
                         QStringLiteral("la hora pasó y no se quiso ejecutar tarde"));
                    return;
                }
                const QString late = QStringLiteral("con retraso, la hora pasó a las %1").arg(when);
                runLater(action, late);
                if (action != ScheduledActions::HangUp || followUp == QLatin1String("0") ||
                    !ScheduleInput::isFollowUp(followUp))
                    return;
                const auto next = static_cast<ScheduledActions::Action>(followUp.toInt());
                RadioButtons[next - 1]->setChecked(true);
                QTimer::singleShot(1000, this, [this, next, late] { runLater(next, late); });
            });
        },
        Qt::QueuedConnection);
}

void Talarma1::sleeping(bool start)
{
    if (start) {
        m_slept = true;
        m_lastTick = m_services.clock->now();
        return;
    }
    // The one-second timer does not count the sleep: look at the clock now.
    m_woke = true;
    QMetaObject::invokeMethod(
        this, [this] { ErrorGuard::run([this] { Timer1Timer(); }); }, Qt::QueuedConnection);
}

void Talarma1::armFollowUp()
{
    const QString number = Edit2->text();
    if (number == QLatin1String("0") || !ScheduleInput::isFollowUp(number))
        return;
    RadioButtons[number.toInt() - 1]->setChecked(true);
    m_followUp = true;
    activador->setChecked(true);
    m_followUp = false;
}

QString Talarma1::caption(ScheduledActions::Action action) const
{
    QString text = ActionCaptions[action - 1].trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

void Talarma1::keep(ActionHistory::Event event, ScheduledActions::Action action,
                    const QString &detail)
{
    ActionHistory::Record record{m_services.clock->now(), event, caption(action),
                                 m_target.toString(QStringLiteral("HH:mm")), detail};
    try {
        m_historyFailure =
            m_history.append(record) ? QString() : FileErrors::saveFailed(m_history.path(), errno);
    } catch (const KorError &error) {
        m_historyFailure = error.message();
    }
    // Said where the history is read, never in a box: a box here would hold up the clock.
    if (historialWindow)
        historialWindow->setProblem(m_historyFailure);
}

void Talarma1::historialClick()
{
    if (!historialWindow)
        historialWindow =
            named(new Thistorial(m_history, this), QStringLiteral("historialVentana"));
    historialWindow->setProblem(m_historyFailure);
    historialWindow->show();
    historialWindow->refresh();
    historialWindow->raise();
    historialWindow->activateWindow();
}

void Talarma1::abilityAnswered(LogindPower::Ability ability, const QString &answer)
{
    m_abilities[ability] = answer;
    showAbilities();
}

void Talarma1::showAbilities()
{
    using Ability = LogindPower::Ability;
    const auto notice = [this](Ability ability, const QString &deed) -> QString {
        const QString answer = m_abilities.value(ability);
        QString why;
        if (answer == QLatin1String("na"))
            why = QStringLiteral("no lo admite");
        else if (answer == QLatin1String("no"))
            why = QStringLiteral("el sistema no se lo permite a este usuario");
        else if (answer == QLatin1String("challenge"))
            return QStringLiteral("el sistema pedirá autorización");
        else
            return {};
        QString text = QStringLiteral("este equipo no puede %1: %2").arg(deed, why);
        if (ability == Ability::Hibernate &&
            m_abilities.value(Ability::Suspend) == QLatin1String("yes"))
            text += QStringLiteral(" (sí puede suspender)");
        return text;
    };
    int widest = width();
    for (std::size_t i = 0; i < avisos.size(); ++i) {
        QLabel *aviso = avisos[i];
        if (!aviso)
            continue;
        const auto action = static_cast<ScheduledActions::Action>(i + 1);
        const QString text = action == ScheduledActions::Restart
                                 ? notice(Ability::Reboot, QStringLiteral("reiniciarse"))
                             : action == ScheduledActions::Hibernate
                                 ? notice(Ability::Hibernate, QStringLiteral("hibernar"))
                                 : notice(Ability::PowerOff, QStringLiteral("apagarse"));
        QRadioButton *option = RadioButtons[i];
        aviso->setText(text);
        aviso->setVisible(!text.isEmpty());
        const bool refused = !text.isEmpty() && !text.startsWith(QLatin1String("el sistema"));
        aviso->setStyleSheet(refused ? QStringLiteral("color: rgb(160, 0, 0);")
                                     : QStringLiteral("color: gray;"));
        // The option keeps its whole caption; the notice follows it, and the window widens
        // for a notice that would not fit.
        const QRect place = option->geometry();
        const int optionWidth = text.isEmpty() ? 370 : option->sizeHint().width();
        option->resize(optionWidth, place.height());
        aviso->setGeometry(place.left() + optionWidth + 6, place.top(), aviso->sizeHint().width(),
                           place.height());
        option->setAccessibleDescription(text);
        if (!text.isEmpty())
            widest = std::max(widest, aviso->geometry().right() + 9);
    }
    if (widest > width())
        setFixedSize(widest, height());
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
    const QString file = FileChoice::open(QStringLiteral("Seleccionar aplicación"),
                                          QStringLiteral("Aplicaciones (*)"));
    if (file.isEmpty())
        return;
    Edit1->setText(QDir::toNativeSeparators(file));
    RadioButtons[ScheduledActions::StartProgram - 1]->setChecked(true);
}
