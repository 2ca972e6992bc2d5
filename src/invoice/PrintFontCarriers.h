#pragma once

#include "invoice/InvoicePrintout.h"

class QLineEdit;
class QWidget;

// Hidden boxes whose font and colour the printout takes: the form's own fonts, one place to
// change them.
struct PrintFontCarriers
{
    QLineEdit *normal = nullptr;
    QLineEdit *blue = nullptr;
    QLineEdit *green = nullptr;

    static PrintFontCarriers build(QWidget *window);
    /// The font and text colour of `carrier`.
    static InvoicePrintout::PrintFont fontOf(const QLineEdit *carrier);
};
