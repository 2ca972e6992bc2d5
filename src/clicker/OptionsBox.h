#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The other options: minimising at the start, the working values of the rewrite, the trial
// pass, the markers of the points on the screen and the time limit of a run.
struct OptionsBox
{
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *minimiz = nullptr;
    QLabel *capturatin = nullptr;
    QLabel *retokado = nullptr;
    QPushButton *probar = nullptr;
    QCheckBox *marcas = nullptr; ///< shows the points on the screen
    QLineEdit *limite = nullptr; ///< minutes after which a run stops; empty for none

    static OptionsBox build(QWidget *parent);
};
