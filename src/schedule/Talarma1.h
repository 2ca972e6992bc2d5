#pragma once

#include "schedule/ScheduledActions.h"

#include <QDBusConnection>
#include <QTime>
#include <QWidget>

#include <array>
#include <memory>

class AlarmSound;
class ConnectionHangUp;
class LogindPower;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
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

    Services m_services;
    std::unique_ptr<LogindPower> m_power;
    ScheduledActions m_actions;
    QTime m_target{0, 0};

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
};
