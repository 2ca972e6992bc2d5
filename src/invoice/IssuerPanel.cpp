/*
 * Builds the bordered frame with one bold navy input box for each of the issuer's lines.
 */
#include "invoice/IssuerPanel.h"

#include "invoice/InvoiceControls.h"

#include <QFrame>
#include <QLineEdit>

using namespace InvoiceControls;

IssuerPanel IssuerPanel::build(QWidget *window)
{
    IssuerPanel built;
    built.frame = panel(window, QStringLiteral("Panel3"), QRect(8, 8, 300, 176));
    for (int i = 0; i < InvoiceSettings::IssuerLines; ++i) {
        // Boxes 28 high, placed every 32, leave gaps of 4: the fifth spans 138 to 166, inside the
        // frame's 176. The object names dats1 to dats5 are not the settings keys, which are datos1
        // to datos5.
        QLineEdit *line = edit(built.frame, QStringLiteral("dats%1").arg(i + 1),
                               QStringLiteral("Tusdatos"), QRect(10, 10 + 32 * i, 280, 28));
        line->setFont(formFont(12, true));
        setTextColor(line, Navy);
        built.lines[i] = spoken(line, QStringLiteral("Tus datos, línea %1").arg(i + 1));
    }
    return built;
}
