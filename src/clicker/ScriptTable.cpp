/*
 * Holds the table that drives the script's columns, and reads entries through it. Each rule
 * carries a pointer to a ClickEntry member, so texts() serves every column with the same loop.
 */
#include "clicker/ScriptTable.h"

#include <algorithm>

namespace ScriptTable {

const std::array<Column, count> &columns()
{
    static const std::array<Column, count> table{{
        {"fix", "Ftel", &ClickEntry::fix, true, false, DoubleClick::ToggleRewrite},
        {"doi", "D?I?", &ClickEntry::doi, true, false, DoubleClick::ToggleButton},
        {"corx", "X", &ClickEntry::corx, false, true, DoubleClick::Nothing},
        {"cory", "Y", &ClickEntry::cory, false, true, DoubleClick::Nothing},
        {"timpo", "Tiempo", &ClickEntry::timpo, false, true, DoubleClick::AskWait},
    }};
    return table;
}

QStringList texts(const ClickScript &script, const Column &column)
{
    QStringList shown;
    shown.reserve(script.size());
    for (const ClickEntry &entry : script.entries())
        shown << entry.*column.field;
    return shown;
}

// With 4 entries a drop on row 2 gives 2, and a drop below the last row (target 4) gives min(4, 3)
// = 3.
qsizetype rowAfterDrop(const ClickScript &script, qsizetype target)
{
    // A drop below the last row moved the entry to the end.
    return std::min(target, script.size() - 1);
}

} // namespace ScriptTable
