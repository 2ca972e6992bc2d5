#pragma once

// Ends the computer's dial-up (network) connections.
class ConnectionHangUp
{
public:
    virtual ~ConnectionHangUp() = default;

    /// Hangs up every active connection; failures are not reported.
    virtual void hangUpAll() = 0;
};
