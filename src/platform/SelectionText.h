#pragma once

#include "platform/SessionNotice.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The text a click has just selected in whatever window was under it.
class SelectionText : public SessionNotice
{
public:
    using Done = std::function<void(const std::optional<QString> &)>;

    virtual ~SelectionText() = default;

    /// Call right after the clicks at `point`. Calls `done` once, within a bounded wait, with the
    /// text they selected there: empty when they selected nothing, nullopt when the text could
    /// not be read (no answer, a refusal, no selection on this desktop).
    virtual void fetch(QPoint point, Done done) = 0;
};

/// The desktop's primary selection (X11; elsewhere it can never be read).
std::unique_ptr<SelectionText> createSelectionText();
