/*
 * Lays out the table of invoice rows and the totals below it, all inside one frame. The rows are
 * made first, then each column is captioned from its heading, and the sum, rate, tax and total
 * boxes follow. The returned struct keeps the frame and the boxes, while headings and labels live
 * on only as children of the frame.
 */
#include "invoice/LinesPanel.h"

#include "invoice/InvoiceControls.h"
#include "invoice/InvoiceSettings.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using namespace InvoiceControls;

LinesPanel LinesPanel::build(QWidget *window)
{
    LinesPanel built;
    QFrame *frame = panel(window, QStringLiteral("Panel2"), QRect(8, 192, 600, 376));
    built.frame = frame;
    QLabel *quantityHeading = heading(frame, QStringLiteral("CANT."), QRect(8, 6, 64, 20));
    QLabel *conceptHeading = heading(frame, QStringLiteral("CONCEPTOS"), QRect(76, 6, 300, 20));
    QLabel *priceHeading = heading(frame, QStringLiteral("PRECIO UNIDAD"), QRect(380, 6, 104, 20));
    QLabel *amountHeading = heading(frame, QStringLiteral("IMPORTE"), QRect(488, 6, 104, 20));
    for (int i = 0; i < InvoiceLines::RowCount; ++i) {
        // The headings end at 26 and the rows follow every 28: the ninth starts at 30 + 28 × 8 =
        // 254 and ends at 280, above the sum box at 287.
        const int y = 30 + 28 * i;
        const QString row = QString::number(i + 1);
        // Quantity and price start as "0", so an untouched row calculates to zero; the concept
        // starts empty.
        built.quantities[i] =
            edit(frame, QStringLiteral("cant") + row, QStringLiteral("0"), QRect(8, y, 64, 26));
        built.concepts[i] =
            edit(frame, QStringLiteral("concepto") + row, QString(), QRect(76, y, 300, 26));
        built.prices[i] = edit(frame, QStringLiteral("precio") + row, QStringLiteral("0"),
                               QRect(380, y, 104, 26));
        built.amounts[i] = resultEdit(frame, QStringLiteral("final") + row, QRect(488, y, 104, 26));
    }
    // Runs after the loop because captionColumn uses every box of the column, and the loop is what
    // sets those pointers.
    captionColumn(built.quantities, quantityHeading);
    captionColumn(built.concepts, conceptHeading);
    captionColumn(built.prices, priceHeading);
    captionColumn(built.amounts, amountHeading);
    built.sum = resultEdit(frame, QStringLiteral("suma"), QRect(488, 287, 104, 26));
    captioned(built.sum,
              rightAligned(label(frame, QStringLiteral("SUMA "), QRect(380, 288, 104, 24))));
    built.rate =
        edit(frame, QStringLiteral("iva"), InvoiceSettings::defaultRate(), QRect(444, 315, 40, 26));
    captioned(built.rate, rightAligned(label(frame, QStringLiteral("IVA        %  "),
                                             QRect(300, 316, 140, 24))));
    // The IVA caption already belongs to the rate box, so the tax box gets a spoken name of its
    // own.
    built.tax = spoken(resultEdit(frame, QStringLiteral("ivatotal"), QRect(488, 315, 104, 26)),
                       QStringLiteral("Importe del IVA"));
    built.total = resultEdit(frame, QStringLiteral("total"), QRect(488, 343, 104, 26));
    captioned(built.total,
              rightAligned(label(frame, QStringLiteral("TOTAL"), QRect(380, 344, 104, 24))));
    return built;
}
