#pragma once

#include "platform/dbus/LogindPower.h"
#include "schedule/ActionHistory.h"
#include "schedule/ScheduledActions.h"

#include <QDateTime>
#include <QDBusConnection>
#include <QMap>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <array>
#include <memory>

class AlarmSound;
class ConnectionHangUp;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class Thistorial;
class ToolHost;
class WallClock;

// Vigilia: at the armed hour and minute carries out one of nine actions. The clock keeps
// running while the window is hidden, for as long as the suite runs.
class Talarma1 : public QWidget
{
    Q_OBJECT

public:
    // What the window acts through; the suite's are the system bus, the machine's clock, the
    // dial-up component and the "SONIDO1" sound.
    struct Services
    {
        QDBusConnection systemBus; // logind's bus
        std::unique_ptr<WallClock> clock;
        std::unique_ptr<ConnectionHangUp> hangUp;
        std::unique_ptr<AlarmSound> sound;
    };

    explicit Talarma1(ToolHost &host, QWidget *owner = nullptr);
    Talarma1(ToolHost &host, Services services, QWidget *owner = nullptr);
    ~Talarma1() override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    QLabel *addLabel(const QString &name, const QString &text, const QRect &geometry);

    void FormActivate();
    void activadorClick(bool checked);
    void Timer1Timer();
    void RadioButton4Click();
    void RadioButton9Click();
    void SpeedButton2Click();

    /// Untick the box after a refused arming, with `text` shown first.
    void refuseArming(const QString &text);
    ScheduledActions::Action selectedAction() const;
    /// After a hang-up: arms the follow-up action for the next tick, unless it is "0".
    void armFollowUp();
    /// Runs `action` once the current handler has returned, and keeps what came of it.
    void runLater(ScheduledActions::Action action, const QString &detail);
    /// The armed minute went by unseen (`slept`: logind said the machine slept): asks whether
    /// to run the action now.
    void missedMinute(const QDateTime &minute, bool slept);
    void sleeping(bool start);

    void abilityAnswered(LogindPower::Ability ability, const QString &answer);
    /// Shows beside each option what logind said this machine cannot do.
    void showAbilities();
    void historialClick();
    void keep(ActionHistory::Event event, ScheduledActions::Action action,
              const QString &detail = {});
    QString caption(ScheduledActions::Action action) const;

    Services m_services;
    std::unique_ptr<LogindPower> m_power;
    ScheduledActions m_actions;
    QTime m_target{0, 0};
    ActionHistory m_history;
    QString m_historyFailure; // why the last change of the history failed; empty when none
    QMap<LogindPower::Ability, QString> m_abilities;
    QDateTime m_lastTick; // the clock at the last tick: a gap after it is time gone unseen
    bool m_slept = false; // logind put the machine to sleep since the last tick
    bool m_firing = false;
    bool m_armed = false;
    bool m_followUp = false;
    bool m_woke = false;
    bool m_askedAbilities = false;
    ScheduledActions::Action m_lastFired = ScheduledActions::Alarm;

    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *activador = nullptr;
    QLabel *a1 = nullptr;
    QLabel *a2 = nullptr;
    QLabel *tapadera = nullptr;
    QLineEdit *MaskEdit1 = nullptr;
    std::array<QRadioButton *, 9> RadioButtons{};
    QLineEdit *Edit1 = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QTimer *Timer1 = nullptr;
    std::array<QLabel *, 9> avisos{}; // what this machine cannot do, beside each option
    QPushButton *historial = nullptr;
    QPointer<Thistorial> historialWindow;
};
