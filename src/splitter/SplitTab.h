#pragma once

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;
class SpinEdit;

// The controls of the "PARTIR" tab, laid out on their page; the window wires them.
struct SplitTab
{
    QGroupBox *GroupBox2;
    QLineEdit *rutapartible;
    QPushButton *buscapartible;
    QLabel *tamanofile;
    QLabel *tamanofilek;
    QLabel *tamanofilem;
    QGroupBox *GroupBox1;
    SpinEdit *SpinEdit1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *Label10;
    QPushButton *separapartible;
    QLabel *Label4;
    QLabel *seveparte;
    QPlainTextEdit *memovis;
    QProgressBar *ProgressBar1;
    QLabel *Label9;

    static SplitTab build(QWidget *page);
};
