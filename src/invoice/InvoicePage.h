#pragma once

#include <QString>

#include <array>

// The texts of the printed invoice, taken from the form exactly as they stand.
struct InvoicePage
{
    static constexpr int RowCount = 9;

    struct Row
    {
        QString description;
        QString quantity;
        QString price;
        QString amount;
    };

    QString number;
    QString date;
    std::array<QString, 5> issuer;
    QString client;
    QString address;
    QString phone;
    QString town;
    QString taxId;
    std::array<Row, RowCount> rows;
    QString sum;
    QString rate;
    QString tax;
    QString total;
    QString currency;
};
