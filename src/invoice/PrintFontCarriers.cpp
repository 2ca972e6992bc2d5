/*
 * Makes three hidden line edits that serve only to hold a font and a text colour, which the
 * printout later reads back through fontOf(). They are children of the window and live as long as
 * it does.
 */
#include "invoice/PrintFontCarriers.h"

#include "invoice/InvoiceControls.h"

#include <QLineEdit>

using namespace InvoiceControls;

PrintFontCarriers PrintFontCarriers::build(QWidget *window)
{
    const auto carrier = [window](const QString &name, const QString &spokenName, bool bold,
                                  const QColor &color) {
        QLineEdit *box =
            spoken(edit(window, name, QStringLiteral("Tamaño de fuente"), QRect(0, 0, 120, 24)),
                   spokenName);
        box->setFont(formFont(13, bold));
        setTextColor(box, color);
        // Hidden, the boxes take no focus and may all share one rectangle, while their font and
        // palette stay readable.
        box->hide();
        return box;
    };
    PrintFontCarriers built;
    built.normal = carrier(QStringLiteral("fuentenormal"),
                           QStringLiteral("Letra normal de la factura impresa"), false, Qt::black);
    built.blue = carrier(QStringLiteral("fuenteazul"),
                         QStringLiteral("Letra azul de la factura impresa"), true, Navy);
    built.green = carrier(QStringLiteral("fuenteverde"),
                          QStringLiteral("Letra verde de la factura impresa"), true, Green);
    return built;
}

InvoicePrintout::PrintFont PrintFontCarriers::fontOf(const QLineEdit *carrier)
{
    // Reads the widget at the time of the call, so a later change of its font reaches the next
    // printout.
    return {carrier->font(), carrier->palette().color(QPalette::Text)};
}
