#pragma once

#include "invoice/InvoiceLines.h"

#include <array>

class QFrame;
class QLineEdit;
class QWidget;

// The nine invoice lines under their headings, and the sum, tax and total below them.
struct LinesPanel
{
    using Column = std::array<QLineEdit *, InvoiceLines::RowCount>;

    QFrame *frame = nullptr;
    Column quantities{};
    Column concepts{};
    Column prices{};
    Column amounts{};
    QLineEdit *sum = nullptr;
    QLineEdit *rate = nullptr;
    QLineEdit *tax = nullptr;
    QLineEdit *total = nullptr;

    static LinesPanel build(QWidget *window);
};
