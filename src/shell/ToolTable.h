#pragma once

#include "shell/ToolEntry.h"

#include <QStringList>

#include <vector>

// The launcher's buttons, the one place that maps a button to the window it opens.
namespace ToolTable {
/// The tabs in the order they stand.
QStringList tabs();
/// Every button, tab by tab, each tab's buttons from left to right.
std::vector<ToolEntry> entries();
} // namespace ToolTable
