#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <xcb/xcb.h>

#include <functional>
#include <optional>

// Watches an X server without a window manager for a program's main window and its frames. The
// main window is the first mapped window whose _NET_WM_PID is the program's and whose type is
// normal, not a dialog (so a splash is not it). A frame counts as shown when the window holds
// exactly the expected pixels: Qt maps its windows without a background, so until the first
// paint they show whatever lay there before (the root, or a splash just gone).
class FrameWatch
{
public:
    struct Window
    {
        xcb_window_t id = XCB_WINDOW_NONE;
        int width = 0;
        int height = 0;
    };

    explicit FrameWatch(const QString &display);
    ~FrameWatch();
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    /// Forgets every window seen so far; call right before starting the program.
    void reset();
    /// Waits, while `running` holds and until `timeoutMs` on `clock`, for `pid`'s main window.
    std::optional<Window> waitForMainWindow(qint64 pid, const QElapsedTimer &clock, int timeoutMs,
                                            const std::function<bool()> &running);
    /// Waits likewise until `window` shows `expected`; the time on `clock` when it first did.
    std::optional<double> waitForImage(const Window &window, const QByteArray &expected,
                                       const QElapsedTimer &clock, int timeoutMs,
                                       const std::function<bool()> &running);
    /// The window's pixels now (32 bits each), or empty when it is not viewable.
    QByteArray image(const Window &window) const;

private:
    QByteArray image(const Window &window, int top, int rows) const;
    void handle(xcb_generic_event_t *event, qint64 pid);
    std::optional<quint32> cardinal(xcb_window_t window, xcb_atom_t property) const;
    bool isMainWindow(xcb_window_t window) const;
    xcb_atom_t atom(const char *name) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    xcb_atom_t m_typeAtom = XCB_ATOM_NONE;
    xcb_atom_t m_normalAtom = XCB_ATOM_NONE;
    xcb_atom_t m_dialogAtom = XCB_ATOM_NONE;
    xcb_window_t m_main = XCB_WINDOW_NONE;
};
