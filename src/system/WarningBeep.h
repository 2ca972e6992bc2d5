#pragma once

#include <optional>

class DesktopTweaks;

// The warning beep as a switch over the keyboard bell's volume: off is silence, on brings
// back the volume it had before.
class WarningBeep
{
public:
    /// Remembers the bell's present volume; `desktop` must outlive this object.
    explicit WarningBeep(DesktopTweaks &desktop);

    /// nullopt when the desktop cannot tell.
    std::optional<bool> isOn() const;
    void switchOn();
    void switchOff();

private:
    DesktopTweaks &m_desktop;
    int m_volume;
};
