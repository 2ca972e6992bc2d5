/*
 * Plays both the reading and the changing side of a desktop over one map of window records, so a
 * request made through one interface is seen by queries through the other. add() puts each new
 * record on top of the stacking list, which the searches walk from the topmost window down.
 * Requests are logged before the window is looked up, so a request for an unknown id is logged
 * too. The data is public for tests to edit, and an id in the stacking list needs its record in
 * the map.
 */
#pragma once

#include "platform/DesktopWindows.h"
#include "platform/WindowProbe.h"

#include <QMap>
#include <QStringList>

// A desktop for tests: windows as plain records, readable through the probe and changeable
// through the window requests, each of which is logged as "verb id".
class FakeDesktop : public WindowProbe, public DesktopWindows
{
public:
    struct Window
    {
        QString title;
        QString className;
        QRect outer;
        bool visible = true;
        bool closable = true;
        bool maximised = false;
        bool minimised = false;
        WindowId client = 0;                      ///< the program's window this one belongs to
        std::optional<qint64> pid = std::nullopt; ///< announced by a program on this machine
        bool keepsCloseCommand = false; ///< the window manager ignores close-command changes
    };

    /// Adds a window on top of the others.
    WindowId add(const Window &window)
    {
        // Ids count up from 100, so the first window is 100 and the next 101; 0 is left free to
        // mean "no window".
        const WindowId id = nextId++;
        windows.insert(id, window);
        stacking.prepend(id);
        return id;
    }

    WindowId windowAt(QPoint screen) const override
    {
        // The first match is the topmost one. A hidden window is passed over, so the point falls
        // through to the window beneath it.
        for (WindowId id : stacking) {
            if (windows[id].visible && windows[id].outer.contains(screen))
                return id;
        }
        return 0;
    }
    // For an unknown id value() yields a default Window, so this and the readers below answer with
    // an empty title, a null rectangle, client 0 or no process id.
    QString title(WindowId window) const override { return windows.value(window).title; }
    QString className(WindowId window) const override { return windows.value(window).className; }
    QRect outerRect(WindowId window) const override { return windows.value(window).outer; }
    WindowId clientWindow(WindowId window) const override { return windows.value(window).client; }
    std::optional<qint64> processId(WindowId window) const override
    {
        return windows.value(window).pid;
    }
    std::optional<QRgb> pixel(QPoint screen) const override
    {
        // Walks backwards because later areas cover earlier ones: where two overlap, the colour
        // added last wins.
        for (auto area = paint.crbegin(); area != paint.crend(); ++area) {
            if (area->first.contains(screen))
                return area->second;
        }
        return std::nullopt;
    }

    QList<TopLevel> topLevelWindows() const override
    {
        // Hidden windows are listed as well, marked by their flag.
        QList<TopLevel> list;
        for (WindowId id : stacking)
            list.append({id, windows[id].title, windows[id].visible});
        return list;
    }
    WindowId findByTitle(const QString &title) const override
    {
        // Takes hidden windows into account too; of two with the same title the upper one is
        // found.
        for (WindowId id : stacking) {
            if (windows[id].title == title)
                return id;
        }
        return 0;
    }
    bool requestClose(WindowId window) override
    {
        // Only logs the request: the record stays in place and closable is not consulted.
        log << QStringLiteral("close %1").arg(window);
        return windows.contains(window);
    }
    bool move(WindowId window, QPoint topLeft) override
    {
        log << QStringLiteral("move %1").arg(window);
        if (!windows.contains(window))
            return false;
        // moveTopLeft() keeps the size, so only the position changes.
        windows[window].outer.moveTopLeft(topLeft);
        return true;
    }
    bool maximise(WindowId window) override
    {
        return change(window, "maximise", &Window::maximised, true);
    }
    bool minimise(WindowId window) override
    {
        return change(window, "minimise", &Window::minimised, true);
    }
    bool hide(WindowId window) override { return change(window, "hide", &Window::visible, false); }
    bool show(WindowId window) override { return change(window, "show", &Window::visible, true); }
    bool setCloseCommand(WindowId window, bool enabled) override
    {
        // A window that keeps its close command gets its old value written back. With closable
        // true, a request to disable it logs "unclosable 100" and returns true, yet
        // closeCommandOffered() still says true.
        const bool kept = windows.value(window).keepsCloseCommand;
        return change(window, enabled ? "closable" : "unclosable", &Window::closable,
                      kept ? windows.value(window).closable : enabled);
    }
    std::optional<bool> closeCommandOffered(WindowId window) const override
    {
        return windows.value(window).closable;
    }

    QMap<WindowId, Window> windows;
    QList<WindowId> stacking;            ///< topmost first
    QList<std::pair<QRect, QRgb>> paint; ///< painted areas, the last on top
    QStringList log;
    WindowId nextId = 100;

private:
    // The member pointer picks the flag to set, and only that flag changes: maximising leaves
    // minimised and visible as they were. The contains() check must come before operator[], which
    // would insert a record for an unknown id.
    bool change(WindowId window, const char *verb, bool Window::*field, bool value)
    {
        log << QStringLiteral("%1 %2").arg(QLatin1String(verb)).arg(window);
        if (!windows.contains(window))
            return false;
        windows[window].*field = value;
        return true;
    }
};
