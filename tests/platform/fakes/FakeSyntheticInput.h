#pragma once

#include "platform/SyntheticInput.h"

// Synthetic input for tests: records the actions instead of running them; the pointer goes
// where they move it, as on a desktop.
class FakeSyntheticInput : public SyntheticInput
{
public:
    bool run(const QList<InputAction> &actions) override
    {
        if (!available)
            return false;
        runs << actions;
        for (const InputAction &action : actions) {
            if (action.kind == InputAction::Kind::MoveTo)
                cursor = action.point;
        }
        return true;
    }
    std::optional<QPoint> cursorPosition() const override { return cursor; }
    void setGrantStore(GrantStore store) override { grants = std::move(store); }

    /// Every action of every run, in order.
    QList<InputAction> actions() const
    {
        QList<InputAction> all;
        for (const QList<InputAction> &run : runs)
            all << run;
        return all;
    }

    QList<QList<InputAction>> runs;
    std::optional<QPoint> cursor = QPoint(0, 0);
    bool available = true;
    GrantStore grants; ///< what the window gave to keep the desktop's permission in
};
