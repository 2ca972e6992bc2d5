/*
 * Wraps Qt's event delivery so that an exception from a handler is reported and the event loop
 * goes on.
 */
#include "common/KorApplication.h"

#include "common/ErrorGuard.h"
#include "common/WindowRoles.h"

KorApplication::KorApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    WindowRoles::install();
}

bool KorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorGuard::reportCurrent();
        return false;
    }
}
