#pragma once

#include <QString>

// The dial-up states the suite shows, numbered as the dial-up service numbers them.
namespace DialStates {
enum State : int {
    OpenPort = 0,
    PortOpened = 1,
    ConnectDevice = 2,
    DeviceConnected = 3,
    AllDevicesConnected = 4,
    Authenticate = 5,
    AuthNotify = 6,
    AuthRetry = 7,
    AuthCallback = 8,
    AuthChangePassword = 9,
    AuthProject = 10,
    AuthLinkSpeed = 11,
    AuthAck = 12,
    ReAuthenticate = 13,
    Authenticated = 14,
    PrepareForCallback = 15,
    WaitForModemReset = 16,
    WaitForCallback = 17,
    Projected = 18,
    StartAuthentication = 19,
    CallbackComplete = 20,
    LogonNetwork = 21,
    Interactive = 4096,
    RetryAuthentication = 4097,
    CallbackSetByCaller = 4098,
    PasswordExpired = 4099,
    Connected = 8192,
    Disconnected = 8193,
};

/// The state's text; empty for a number that is no state.
QString text(int state);
/// The text an event shows: the error's text when `errorCode` is not 0, else the state's.
QString eventText(int state, int errorCode, const QString &errorText);
} // namespace DialStates
