#pragma once

#include "platform/WindowProbe.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class DesktopWindows;

// The manipulator's list of windows and the actions on the window a row names. A row keeps the
// window it was listed from; once that window is gone or has another title, the action looks
// the window up by the row's title, and a title no window has any more reaches nothing.
class WindowManipulator
{
public:
    struct Row
    {
        WindowId window = 0;
        QString title; ///< whole, however long
    };
    /// Whether a window is one of the suite's own helpers (an outline), never the user's.
    using Helper = std::function<bool(WindowId)>;

    explicit WindowManipulator(DesktopWindows &windows, Helper helper = {})
        : m_windows(windows), m_helper(std::move(helper))
    {}

    /// The visible, titled top-level windows, topmost first, without the suite's helpers.
    QList<Row> rows() const;
    /// The text a row shows: its title, at most 254 characters.
    static QString shown(const Row &row) { return row.title.left(254); }

    void close(const Row &row);
    void move(const Row &row, QPoint topLeft);
    void maximise(const Row &row);
    void minimise(const Row &row);
    void hide(const Row &row);
    void show(const Row &row);
    /// False when the desktop is known to have kept the close command as it was.
    bool setCloseCommand(const Row &row, bool enabled);

private:
    WindowId target(const Row &row) const;
    template <typename... Args>
    void reach(const Row &row, bool (DesktopWindows::*request)(WindowId, Args...), Args... args);

    DesktopWindows &m_windows;
    Helper m_helper;
};
