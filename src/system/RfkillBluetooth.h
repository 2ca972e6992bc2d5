#pragma once

#include "system/RadioSwitch.h"

#include <QString>

// Bluetooth through the kernel's rfkill switch: the state from the radios listed under
// /sys/class/rfkill, the change as a soft block or unblock of all of them via /dev/rfkill.
class RfkillBluetooth : public RadioSwitch
{
public:
    explicit RfkillBluetooth(QString sysfsFolder = QStringLiteral("/sys/class/rfkill"),
                             QString device = QStringLiteral("/dev/rfkill"));

    bool isOn() const override;
    bool setOn(bool on) override;

private:
    QString m_sysfsFolder;
    QString m_device;
};
