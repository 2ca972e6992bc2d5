#include "windows/WindowManipulator.h"

#include "platform/DesktopWindows.h"

QStringList WindowManipulator::titles() const
{
    QStringList titles;
    for (const DesktopWindows::TopLevel &window : m_windows.topLevelWindows()) {
        if (window.visible && !window.title.isEmpty())
            titles << window.title.left(254);
    }
    return titles;
}

// A window that is gone between lookup and request makes the request fail; like a title no
// window has, that leaves every window as it was, so the results are not reported.
template <typename... Args>
void WindowManipulator::reach(const QString &title,
                              bool (DesktopWindows::*request)(WindowId, Args...), Args... args)
{
    if (const WindowId window = m_windows.findByTitle(title))
        (m_windows.*request)(window, args...);
}

void WindowManipulator::close(const QString &title)
{
    reach(title, &DesktopWindows::requestClose);
}

void WindowManipulator::move(const QString &title, QPoint topLeft)
{
    reach(title, &DesktopWindows::move, topLeft);
}

void WindowManipulator::maximise(const QString &title)
{
    reach(title, &DesktopWindows::maximise);
}

void WindowManipulator::minimise(const QString &title)
{
    reach(title, &DesktopWindows::minimise);
}

void WindowManipulator::hide(const QString &title)
{
    reach(title, &DesktopWindows::hide);
}

void WindowManipulator::show(const QString &title)
{
    reach(title, &DesktopWindows::show);
}

bool WindowManipulator::setCloseCommand(const QString &title, bool enabled)
{
    const WindowId window = m_windows.findByTitle(title);
    if (!window || !m_windows.setCloseCommand(window, enabled))
        return true;
    return m_windows.closeCommandOffered(window).value_or(enabled) == enabled;
}
