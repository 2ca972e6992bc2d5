#pragma once

#include "platform/DesktopTweaks.h"
#include "system/RadioSwitch.h"

#include <QList>

#include <optional>

// A desktop whose bell and icons the test reads back; volume -1 is a desktop without a bell.
struct FakeDesktop : DesktopTweaks
{
    int bellVolume() const override { return volume; }
    bool setBellVolume(int percent) override
    {
        if (volume < 0)
            return false;
        volume = percent;
        ++bellChanges;
        return true;
    }
    bool setDesktopIconsVisible(bool visible) override
    {
        iconsVisible = visible;
        return true;
    }

    int volume = 70;
    int bellChanges = 0;
    std::optional<bool> iconsVisible;
};

// A radio switch that may refuse every change.
struct FakeRadio : RadioSwitch
{
    bool isOn() const override { return on; }
    bool setOn(bool value) override
    {
        requests << value;
        if (refuse)
            return false;
        on = value;
        return true;
    }

    bool on = true;
    bool refuse = false;
    QList<bool> requests;
};
