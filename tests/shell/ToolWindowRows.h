#pragma once

#include "shell/ToolTable.h"

#include <QTest>

// A data row "entry" (its index in the launcher's table) for every tool that opens a window.
inline void addToolWindowRows()
{
    QTest::addColumn<int>("entry");
    const auto entries = ToolTable::entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].factory)
            QTest::newRow(qPrintable(entries[i].caption)) << int(i);
    }
}
