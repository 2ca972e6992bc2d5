#pragma once

#include <QString>

#include <array>

// The amounts of an invoice as the form shows them: every number is held as its text.
struct InvoiceLines
{
    static constexpr int RowCount = 9;

    std::array<QString, RowCount> quantities;
    std::array<QString, RowCount> prices;
    std::array<QString, RowCount> amounts;
    QString sum;
    QString rate; // IVA percentage
    QString tax;
    QString total;
};
