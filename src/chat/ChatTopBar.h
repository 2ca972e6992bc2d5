#pragma once

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The chat window's dark top bar: the connection buttons, the switches, the nick and the port.
struct ChatTopBar
{
    QFrame *Panel1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QCheckBox *sonidos = nullptr;
    QCheckBox *avisos = nullptr;
    QLineEdit *nick = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *puerto = nullptr;

    /// Makes the bar's controls inside `window`.
    static ChatTopBar build(QWidget *window);
};
