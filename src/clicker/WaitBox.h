#pragma once

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QString;
class QWidget;

// The default wait and whether each new point asks for its own.
struct WaitBox
{
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *timpodefecto = nullptr;
    QRadioButton *preguntaboxb = nullptr;
    QRadioButton *preguntabox = nullptr;

    static WaitBox build(QWidget *parent, const QString &initialWait);
};
