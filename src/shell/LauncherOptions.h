#pragma once

#include "shell/SettingsChoice.h"
#include "shell/SingleInstance.h"
#include "shell/ToolEntry.h"
#include "shell/ToolTable.h"

#include <QSystemTrayIcon>

#include <functional>
#include <vector>

// What the launcher depends on from outside; tests replace the parts a desktop would provide.
struct LauncherOptions
{
    QString markerPath = SingleInstance::defaultPath();
    SettingsChoice settings = SettingsChoice::standard();
    std::vector<ToolEntry> tools = ToolTable::entries();
    /// Without a notification area a hidden launcher could never come back.
    std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable;
};
