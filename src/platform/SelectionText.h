#pragma once

#include <QString>

#include <functional>
#include <memory>

// The text a click has just selected in whatever window was under it.
class SelectionText
{
public:
    virtual ~SelectionText() = default;

    /// Calls `done` once with the selected text: as soon as a new selection appears, or after a
    /// short bounded wait with what is selected then (empty when nothing can be read).
    virtual void fetch(std::function<void(const QString &)> done) = 0;
};

/// The desktop's primary selection (X11; elsewhere always empty).
std::unique_ptr<SelectionText> createSelectionText();
