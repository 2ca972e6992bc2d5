#pragma once

#include "invoice/InvoiceSettings.h"

#include <array>

class QFrame;
class QLineEdit;
class QWidget;

// The issuer's five lines, top left of the invoice form.
struct IssuerPanel
{
    QFrame *frame = nullptr;
    std::array<QLineEdit *, InvoiceSettings::IssuerLines> lines{};

    static IssuerPanel build(QWidget *window);
};
