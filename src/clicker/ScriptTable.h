#pragma once

#include "clicker/ClickScript.h"

#include <QString>
#include <QStringList>

#include <array>

// The rules of the five columns the script is shown in, side by side: which field of an entry
// each one shows, whether it takes a dragged row and what a double click on it does.
namespace ScriptTable {

enum class DoubleClick {
    Nothing,
    ToggleRewrite, ///< "Ftel" on (left button, 1400 ms) or off (default wait)
    ToggleButton,  ///< right button on (no rewrite, 1300 ms) or off (left, default wait)
    AskWait        ///< a new wait, asked for
};

struct Column
{
    const char *name; ///< the list's objectName
    const char *caption;
    QString ClickEntry::*field;
    bool narrow;
    bool acceptsDrops; ///< only from itself: the whole entry moves to the row dropped on
    DoubleClick doubleClick;
};

inline constexpr int count = 5;

/// fix, doi, corx, cory and timpo, from left to right.
const std::array<Column, count> &columns();

/// The texts `column` shows for `script`, one a row.
QStringList texts(const ClickScript &script, const Column &column);

/// The row to select after the selected entry was dropped on `target`: the entry's new row.
qsizetype rowAfterDrop(const ClickScript &script, qsizetype target);

} // namespace ScriptTable
