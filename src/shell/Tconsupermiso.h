#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ToolHost;

// Advertises the outside service Consupermiso and hands out its sign-up address.
class Tconsupermiso : public QWidget
{
    Q_OBJECT
public:
    explicit Tconsupermiso(ToolHost &host, QWidget *owner = nullptr);

private:
    void SpeedButton1Click();

    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QLabel *Label2;
    QLineEdit *Edit1;
    QPushButton *SpeedButton1;
};
