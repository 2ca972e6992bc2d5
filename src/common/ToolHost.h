#pragma once

#include <QString>
#include <QStringList>

// What the launcher shell offers every tool window; tools know nothing else of the shell.
class ToolHost
{
public:
    virtual ~ToolHost() = default;

    /// Full path of the settings file, read at every load or save ("noexiste" before start-up).
    virtual QString settingsPath() const = 0;
    /// Clears the shared help window, fills it with `lines` and brings it to the front.
    virtual void showHelp(const QStringList &lines) = 0;
};
