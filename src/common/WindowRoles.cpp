#include "common/WindowRoles.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QFrame>
#include <QMainWindow>

namespace WindowRoles {

namespace {

// Qt keeps the interface it made first for a widget's whole life, and a control may be made
// without a parent and only later placed in its window: so the role is decided each time it is
// asked for, not when the interface is made.
class ContainerInterface : public QAccessibleWidget
{
public:
    explicit ContainerInterface(QWidget *widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        if (!widget()->isWindow())
            return QAccessible::Client;
        switch (widget()->windowType()) {
        case Qt::Window:
        case Qt::Tool:
            return QAccessible::Window;
        case Qt::Dialog:
            return QAccessible::Dialog;
        default: // menus and tips are not windows
            return QAccessible::Client;
        }
    }
};

// Qt's own classes are named Q...; ours are not. A plain container is a widget whose nearest Qt
// class is QWidget or QFrame: every other Qt class has an interface of its own in Qt.
bool isPlainContainer(const QWidget &widget)
{
    const QMetaObject *meta = widget.metaObject();
    while (meta && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

QAccessibleInterface *containerInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Dialogs and main windows already have their roles.
    if (!widget || qobject_cast<QDialog *>(widget) || qobject_cast<QMainWindow *>(widget) ||
        !isPlainContainer(*widget))
        return nullptr;
    return new ContainerInterface(widget);
}

} // namespace

void install()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(containerInterface);
    installed = true;
}

} // namespace WindowRoles
