#pragma once

#include <QString>

#include <functional>
#include <memory>

// The text a click has just selected in whatever window was under it.
class SelectionText
{
public:
    virtual ~SelectionText() = default;

    /// Calls `done` once with the text selected since the call: once a new selection has
    /// settled, or empty after a short bounded wait when nothing new was selected (or nothing
    /// can be read).
    virtual void fetch(std::function<void(const QString &)> done) = 0;
};

/// The desktop's primary selection (X11; elsewhere always empty).
std::unique_ptr<SelectionText> createSelectionText();
