#pragma once

#include "platform/DesktopTweaks.h"

class XcbSession;

// The X keyboard bell and the desktop's icon windows.
class XcbDesktopTweaks : public DesktopTweaks
{
public:
    explicit XcbDesktopTweaks(XcbSession &session) : m_session(session) {}

    int bellVolume() const override;
    bool setBellVolume(int percent) override;
    bool setDesktopIconsVisible(bool visible) override;

private:
    XcbSession &m_session;
};
