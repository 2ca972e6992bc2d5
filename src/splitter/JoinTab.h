#pragma once

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

// The controls of the "PEGAR" tab, laid out on their page; the window wires them.
struct JoinTab
{
    QPushButton *selecionabuton;
    QPushButton *pegalo;
    QLabel *Label1;
    QListWidget *apegarlist;
    QProgressBar *pb1;
    QProgressBar *pb2;

    static JoinTab build(QWidget *page);
};
