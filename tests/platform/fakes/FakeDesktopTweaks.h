#pragma once

#include "platform/DesktopTweaks.h"

// Desktop switches for tests: plain values; `available = false` behaves as a session without X11.
class FakeDesktopTweaks : public DesktopTweaks
{
public:
    int bellVolume() const override { return available ? volume : -1; }
    bool setBellVolume(int percent) override
    {
        if (!available || percent < 0 || percent > 100)
            return false;
        volume = percent;
        return true;
    }
    bool setDesktopIconsVisible(bool visible) override
    {
        if (!available || !hasIcons)
            return false;
        iconsVisible = visible;
        return true;
    }

    int volume = 50;
    bool iconsVisible = true;
    bool hasIcons = true;
    bool available = true;
};
