#include "system/WarningBeep.h"

#include "platform/DesktopTweaks.h"

namespace {

// X's own default bell volume, for a bell that was silent from the start.
constexpr int DefaultVolume = 50;

} // namespace

WarningBeep::WarningBeep(DesktopTweaks &desktop) : m_desktop(desktop)
{
    const int volume = m_desktop.bellVolume();
    m_volume = volume > 0 ? volume : DefaultVolume;
}

std::optional<bool> WarningBeep::isOn() const
{
    const int volume = m_desktop.bellVolume();
    if (volume < 0)
        return std::nullopt;
    return volume > 0;
}

void WarningBeep::switchOn()
{
    m_desktop.setBellVolume(m_volume);
}

void WarningBeep::switchOff()
{
    const int volume = m_desktop.bellVolume();
    if (volume > 0)
        m_volume = volume;
    m_desktop.setBellVolume(0);
}
