#pragma once

#include "shell/ToolEntry.h"

#include <QString>

#include <map>

// Tools that bring a heavy stack of their own (sound, network, printing, mail) are built as
// modules and loaded at the first press of their button, so that start-up does not pay for them.
namespace ToolModule {

/// The factory of the window that the module `kvx_tool_<name>.so` makes. Modules are looked
/// for in the program's library folder (<bin>/../<libdir>/korvanix), or in the folder that
/// KORVANIX_TOOL_MODULES names.
ToolEntry::Factory opens(const QString &name);

/// The folder the modules are looked for in.
QString folder();

/// Loads every module of that folder, as its button would: for each module's name, empty when
/// it loads, else the loader's reason.
std::map<QString, QString> loadAll();

} // namespace ToolModule
