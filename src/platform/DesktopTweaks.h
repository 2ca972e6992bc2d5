#pragma once

#include "platform/SessionNotice.h"

#include <memory>

// Desktop-wide switches of the system panel.
class DesktopTweaks : public SessionNotice
{
public:
    virtual ~DesktopTweaks() = default;

    /// Warning-beep volume in percent (0 = silent); -1 when it cannot be read.
    virtual int bellVolume() const = 0;
    /// Sets the warning-beep volume in percent; false when the desktop refused.
    virtual bool setBellVolume(int percent) = 0;
    /// Shows or hides the desktop's icon windows; false when there are none or it failed.
    virtual bool setDesktopIconsVisible(bool visible) = 0;
};

/// The desktop's switches (X11; without X11 reads give -1 and changes fail).
std::unique_ptr<DesktopTweaks> createDesktopTweaks();
