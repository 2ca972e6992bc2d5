#pragma once

#include "platform/WindowProbe.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class DesktopWindows;

// The manipulator's list of window titles and the actions on the window a title names. Every
// action looks its window up again by title; a title no window has any more reaches nothing.
class WindowManipulator
{
public:
    explicit WindowManipulator(DesktopWindows &windows) : m_windows(windows) {}

    /// The titles of the visible, titled top-level windows, topmost first (at most 254
    /// characters each).
    QStringList titles() const;

    void close(const QString &title);
    void move(const QString &title, QPoint topLeft);
    void maximise(const QString &title);
    void minimise(const QString &title);
    void hide(const QString &title);
    void show(const QString &title);
    /// False when the desktop is known to have kept the close command as it was.
    bool setCloseCommand(const QString &title, bool enabled);

private:
    template <typename... Args>
    void reach(const QString &title, bool (DesktopWindows::*request)(WindowId, Args...),
               Args... args);

    DesktopWindows &m_windows;
};
