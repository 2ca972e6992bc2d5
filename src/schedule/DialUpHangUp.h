#pragma once

#include "schedule/ConnectionHangUp.h"

#include <QDBusConnection>

#include <memory>

class TDialUp;

// The hang-up through the dial-up component, over NetworkManager.
class DialUpHangUp : public ConnectionHangUp
{
public:
    /// NetworkManager on `bus`.
    explicit DialUpHangUp(const QDBusConnection &bus);
    ~DialUpHangUp() override;

    void hangUpAll() override;

private:
    std::unique_ptr<TDialUp> m_dialUp;
};
