/*
 * Declares the XTest input player, whose public run feeds each action to a private overload built
 * on fake; the session is borrowed and must outlive it.
 */
#pragma once

#include "platform/SyntheticInput.h"

class XcbSession;

// Synthetic input through the XTest extension.
class XcbSyntheticInput : public SyntheticInput
{
public:
    explicit XcbSyntheticInput(XcbSession &session) : m_session(session) {}

    bool run(const QList<InputAction> &actions) override;
    std::optional<QPoint> cursorPosition() const override;

private:
    bool fake(uint8_t type, uint8_t detail, QPoint point = {});
    bool run(const InputAction &action);

    XcbSession &m_session;
};
