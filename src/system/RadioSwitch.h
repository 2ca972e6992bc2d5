#pragma once

// One kind of radio of the computer (Bluetooth), switched on and off by software.
class RadioSwitch
{
public:
    virtual ~RadioSwitch() = default;

    /// True when a radio of this kind is present and not switched off by software.
    virtual bool isOn() const = 0;
    /// Switches every radio of this kind; false when the system refused.
    virtual bool setOn(bool on) = 0;
};
