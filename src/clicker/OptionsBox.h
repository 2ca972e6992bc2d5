#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// The other options: minimising at the start, the working values of the rewrite and the trial
// pass.
struct OptionsBox
{
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *minimiz = nullptr;
    QLabel *capturatin = nullptr;
    QLabel *retokado = nullptr;
    QPushButton *probar = nullptr;

    static OptionsBox build(QWidget *parent);
};
