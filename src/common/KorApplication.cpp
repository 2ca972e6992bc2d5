#include "common/KorApplication.h"

#include "common/ErrorGuard.h"

KorApplication::KorApplication(int &argc, char **argv) : QApplication(argc, argv)
{}

bool KorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorGuard::reportCurrent();
        return false;
    }
}
