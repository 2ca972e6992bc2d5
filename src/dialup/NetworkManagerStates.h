#pragma once

#include <QString>

// NetworkManager's connection and device states, and how they read as dial-up states.
namespace NetworkManagerStates {
enum ActiveState : uint {
    ActiveUnknown = 0,
    Activating = 1,
    Activated = 2,
    Deactivating = 3,
    Deactivated = 4,
};

enum DeviceState : uint {
    DeviceUnknown = 0,
    DeviceDisconnected = 30,
    Prepare = 40,
    Config = 50,
    NeedAuth = 60,
    IpConfig = 70,
    IpCheck = 80,
    Secondaries = 90,
    DeviceActivated = 100,
    DeviceDeactivating = 110,
    DeviceFailed = 120,
};

/// No device takes part (a VPN, or NetworkManager has not chosen one yet).
constexpr uint NoDevice = DeviceUnknown;
/// Returned by dialState() for a state no dial-up state stands for.
constexpr int NoDialState = -1;

/// The dial-up state nearest to an active connection in `active` whose device is in `device`.
int dialState(uint active, uint device);

/// The text NetworkManager's device-state reason `reason` stands for.
QString deviceReasonText(uint reason);
/// The text NetworkManager's active-connection reason `reason` stands for.
QString activeReasonText(uint reason);
/// True when an active-connection reason says something failed (not "none" or "user").
bool isFailureReason(uint activeReason);
/// The device type as nmcli names it ("ethernet", "wifi", "modem", ...).
QString deviceTypeName(uint type);
} // namespace NetworkManagerStates
