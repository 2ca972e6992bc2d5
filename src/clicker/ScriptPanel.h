#pragma once

#include "clicker/ScriptTable.h"

#include <array>

class QGridLayout;
class QLabel;
class QProgressBar;
class QWidget;
class ScriptColumn;

// The script's five columns under their captions, and at their right the number of the entry
// last clicked above the progress bar.
struct ScriptPanel
{
    std::array<ScriptColumn *, ScriptTable::count> lists{}; ///< in the order of the columns
    QLabel *contadorvis = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QGridLayout *layout = nullptr;

    static ScriptPanel build(QWidget *parent);
};
