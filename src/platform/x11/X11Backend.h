#pragma once

#include <QObject>
#include <QString>

#include <memory>

class DesktopTweaks;
class DesktopWindows;
class GlobalHotKeys;
class SelectionText;
class SyntheticInput;
class WindowProbe;

// The X11 services where an X server can give them; nullptr where it cannot. Qt's own
// connection serves them all; a native Wayland client reaches XWayland's X11 windows through
// a connection of its own to $DISPLAY, for reading and handling those windows only.
namespace X11Backend {

/// Whether the application runs on X11 (or XWayland) through Qt's connection.
bool onQtConnection();
/// Whether synthetic input can be sent there (the XTest extension).
bool hasXTest();
/// The X display reached beside a Wayland session; empty when there is none.
QString secondDisplay();

std::unique_ptr<GlobalHotKeys> hotKeys(QObject *parent);
std::unique_ptr<DesktopTweaks> tweaks();
std::unique_ptr<SyntheticInput> input();
/// Synthetic input on whichever connection there is, for its pointer position.
std::unique_ptr<SyntheticInput> pointer();
std::unique_ptr<WindowProbe> probe();
std::unique_ptr<DesktopWindows> windows();
std::unique_ptr<SelectionText> selection();

} // namespace X11Backend
