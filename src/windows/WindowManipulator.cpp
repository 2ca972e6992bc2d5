#include "windows/WindowManipulator.h"

#include "platform/DesktopWindows.h"

QList<WindowManipulator::Row> WindowManipulator::rows() const
{
    QList<Row> rows;
    for (const DesktopWindows::TopLevel &window : m_windows.topLevelWindows()) {
        if (window.visible && !window.title.isEmpty() && !(m_helper && m_helper(window.id)))
            rows.append({window.id, window.title});
    }
    return rows;
}

WindowId WindowManipulator::target(const Row &row) const
{
    // The id alone could name a newer window that took a freed id: the title must match too.
    for (const DesktopWindows::TopLevel &window : m_windows.topLevelWindows()) {
        if (window.id == row.window && window.title == row.title)
            return window.id;
    }
    return m_windows.findByTitle(row.title);
}

// A window that is gone between lookup and request makes the request fail; like a title no
// window has, that leaves every window as it was, so the results are not reported.
template <typename... Args>
void WindowManipulator::reach(const Row &row, bool (DesktopWindows::*request)(WindowId, Args...),
                              Args... args)
{
    if (const WindowId window = target(row))
        (m_windows.*request)(window, args...);
}

void WindowManipulator::close(const Row &row)
{
    reach(row, &DesktopWindows::requestClose);
}

void WindowManipulator::move(const Row &row, QPoint topLeft)
{
    reach(row, &DesktopWindows::move, topLeft);
}

void WindowManipulator::maximise(const Row &row)
{
    reach(row, &DesktopWindows::maximise);
}

void WindowManipulator::minimise(const Row &row)
{
    reach(row, &DesktopWindows::minimise);
}

void WindowManipulator::hide(const Row &row)
{
    reach(row, &DesktopWindows::hide);
}

void WindowManipulator::show(const Row &row)
{
    reach(row, &DesktopWindows::show);
}

bool WindowManipulator::setCloseCommand(const Row &row, bool enabled)
{
    const WindowId window = target(row);
    if (!window || !m_windows.setCloseCommand(window, enabled))
        return true;
    return m_windows.closeCommandOffered(window).value_or(enabled) == enabled;
}
