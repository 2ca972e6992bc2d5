#include "shell/ToolWindows.h"

#include <QWidget>

ToolWindows::ToolWindows(ToolHost &host, QWidget *owner) : m_host(host), m_owner(owner)
{}

QWidget *ToolWindows::open(const ToolEntry &entry)
{
    if (!entry.factory)
        return nullptr;
    QPointer<QWidget> &window = m_windows[entry.objectName];
    if (!window)
        window = entry.factory(m_host, m_owner);
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
}

QWidget *ToolWindows::window(const QString &objectName) const
{
    const auto found = m_windows.find(objectName);
    return found == m_windows.end() ? nullptr : found->second.data();
}
