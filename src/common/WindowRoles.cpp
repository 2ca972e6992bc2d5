#include "common/WindowRoles.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QMainWindow>

namespace WindowRoles {

namespace {

QAccessibleInterface *windowInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Dialogs and main windows already have their roles; menus and tips are not windows.
    if (!widget || qobject_cast<QDialog *>(widget) || qobject_cast<QMainWindow *>(widget))
        return nullptr;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Tool:
        return new QAccessibleWidget(widget, QAccessible::Window);
    case Qt::Dialog:
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    default:
        return nullptr;
    }
}

} // namespace

void install()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(windowInterface);
    installed = true;
}

} // namespace WindowRoles
