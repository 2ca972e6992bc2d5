#pragma once

#include <QApplication>

// The application object: the last safety net for errors that escape an event handler.
class KorApplication : public QApplication
{
    Q_OBJECT
public:
    KorApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
