#pragma once

#include <QString>

#include <functional>

class QWidget;
class ToolHost;

// One launcher button: where it stands, what it says and what it opens.
struct ToolEntry
{
    /// Makes the tool's window, owned by `owner`; called once, at the first press.
    using Factory = std::function<QWidget *(ToolHost &host, QWidget *owner)>;

    QString tab;
    QString objectName;
    QString caption;
    QString hint;    // shown in the status panel while the mouse is on the button
    QString notice;  // shown first at every press, before any window opens
    Factory factory; // empty while the tool does not exist yet

    /// A button with nothing to do is disabled; its hint still shows.
    bool isEnabled() const { return factory || !notice.isEmpty(); }
};

/// The factory of a window class with the tool constructor (ToolHost &, QWidget *owner).
template <typename Window> ToolEntry::Factory opens()
{
    return [](ToolHost &host, QWidget *owner) -> QWidget * { return new Window(host, owner); };
}
