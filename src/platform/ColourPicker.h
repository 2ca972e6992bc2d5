#pragma once

#include "platform/SessionNotice.h"

#include <QRgb>

#include <memory>
#include <optional>

// The colour of a point the user chooses on the desktop, where the desktop does not let a
// program read the screen itself (Wayland): the desktop asks the user to click the point.
class ColourPicker : public SessionNotice
{
public:
    virtual ~ColourPicker() = default;

    /// Waits for the user's choice; nullopt when they cancelled or the desktop failed
    /// (sessionNotice() then says which).
    virtual std::optional<QRgb> pick() = 0;
};

/// The session's picker; nullptr where the screen can be read directly or nothing can pick.
std::unique_ptr<ColourPicker> createColourPicker();
