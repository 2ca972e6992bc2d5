#pragma once

#include "system/WarningBeep.h"

#include <QWidget>

#include <memory>

class DesktopTweaks;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class RadioSwitch;
class ToolHost;

// KorSystem: a few desktop switches (desktop icons, warning beep, Bluetooth) and two facts
// about the computer (running time, IP address). Every change is made at once.
class Tsystema : public QWidget
{
    Q_OBJECT

public:
    // What the window switches; the suite's are the X desktop and the kernel's rfkill.
    struct Services
    {
        std::unique_ptr<DesktopTweaks> desktop;
        std::unique_ptr<RadioSwitch> bluetooth;
    };

    explicit Tsystema(ToolHost &host, QWidget *owner = nullptr);
    Tsystema(ToolHost &host, Services services, QWidget *owner = nullptr);
    ~Tsystema() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *addGroup(const QString &caption, const QRect &geometry);
    QRadioButton *addRadio(QGroupBox *group, const QString &name, const QString &caption,
                           const QRect &geometry, void (Tsystema::*handler)());
    /// Controls without a Linux counterpart: present, disabled, with `hint` saying why.
    static void unavailable(QGroupBox *group, const QString &hint);
    void buildControls();

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void miipClick();
    void copiainformeClick();
    void blueonClick();
    void blueoffClick();
    void switchBluetooth(bool on);

    Services m_services;
    WarningBeep m_beep;

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QRadioButton *RadioButton6 = nullptr;
    QLabel *tiempoence = nullptr;
    QLabel *miip = nullptr;
    QPushButton *copiainforme = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QPushButton *setimageya = nullptr;
    QPushButton *removeimageya = nullptr;
    QLabel *Image1 = nullptr;
    QRadioButton *blueon = nullptr;
    QRadioButton *blueoff = nullptr;
    QTimer *Timer1 = nullptr;
};
