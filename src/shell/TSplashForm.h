#pragma once

#include <QWidget>

class QLabel;

// "Cargando": shown while the suite starts.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    /// Shows the window and paints it before the caller goes on.
    void showPainted();

private:
    QLabel *Label1;
    QLabel *Label2;
};
