#pragma once

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QWidget;

// "Recordar datos al salir", the three action buttons and the currency.
struct BottomPanel
{
    QFrame *frame = nullptr;
    QCheckBox *remember = nullptr;
    QPushButton *newInvoice = nullptr;
    QPushButton *calculate = nullptr;
    QPushButton *print = nullptr;
    QComboBox *currency = nullptr;

    static BottomPanel build(QWidget *window);
};
