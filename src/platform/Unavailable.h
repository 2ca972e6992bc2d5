/*
 * Gives each platform interface an implementation without state that touches no desktop and
 * answers at once with the failure value its interface defines, so callers need no special case
 * for a missing service.
 */
#pragma once

#include "platform/DesktopTweaks.h"
#include "platform/DesktopWindows.h"
#include "platform/GlobalHotKeys.h"
#include "platform/SelectionText.h"
#include "platform/SyntheticInput.h"
#include "platform/WindowProbe.h"

// What every platform service does in a session without the desktop it needs (no X11, the
// offscreen platform, a missing extension): reads give nothing and requests fail.
namespace Unavailable {

// Since no key is ever grabbed, this class never emits activated() and has nothing to release.
class HotKeys : public GlobalHotKeys
{
public:
    using GlobalHotKeys::GlobalHotKeys;
    bool registerHotKey(int, Qt::KeyboardModifiers, Qt::Key) override { return false; }
    void unregisterHotKey(int) override {}
};

class Tweaks : public DesktopTweaks
{
public:
    // The value for an unreadable volume; 0 would claim that the bell is silent.
    int bellVolume() const override { return -1; }
    bool setBellVolume(int) override { return false; }
    bool setDesktopIconsVisible(bool) override { return false; }
};

class Input : public SyntheticInput
{
public:
    // Fails even for an empty sequence, and a Pause in the list does not block.
    bool run(const QList<InputAction> &) override { return false; }
    std::optional<QPoint> cursorPosition() const override { return std::nullopt; }
};

// clientWindow() and processId() are not overridden, because the base class already answers 0 and
// nullopt.
class Probe : public WindowProbe
{
public:
    WindowId windowAt(QPoint) const override { return 0; }
    QString title(WindowId) const override { return {}; }
    QString className(WindowId) const override { return {}; }
    QRect outerRect(WindowId) const override { return {}; }
    std::optional<QRgb> pixel(QPoint) const override { return std::nullopt; }
};

// closeCommandOffered() keeps the base answer, nullopt: unknown rather than withdrawn.
class Windows : public DesktopWindows
{
public:
    QList<TopLevel> topLevelWindows() const override { return {}; }
    WindowId findByTitle(const QString &) const override { return 0; }
    bool requestClose(WindowId) override { return false; }
    bool move(WindowId, QPoint) override { return false; }
    bool maximise(WindowId) override { return false; }
    bool minimise(WindowId) override { return false; }
    bool hide(WindowId) override { return false; }
    bool show(WindowId) override { return false; }
    bool setCloseCommand(WindowId, bool) override { return false; }
};

} // namespace Unavailable
