/*
 * Creates hidden line edits that hold the printout's normal, blue and green styles, and reads the
 * font and text colour back from such a box.
 */
#include "invoice/PrintFontCarriers.h"

#include "invoice/InvoiceControls.h"

#include <QLineEdit>

using namespace InvoiceControls;

PrintFontCarriers PrintFontCarriers::build(QWidget *window)
{
    const auto carrier = [window](const QString &name, bool bold, const QColor &color) {
        QLineEdit *box =
            edit(window, name, QStringLiteral("Tamaño de fuente"), QRect(0, 0, 120, 24));
        box->setFont(formFont(13, bold));
        setTextColor(box, color);
        // An explicit hide is needed, because showing the window also shows children that were not
        // hidden themselves.
        box->hide();
        return box;
    };
    PrintFontCarriers built;
    built.normal = carrier(QStringLiteral("fuentenormal"), false, Qt::black);
    built.blue = carrier(QStringLiteral("fuenteazul"), true, Navy);
    built.green = carrier(QStringLiteral("fuenteverde"), true, Green);
    return built;
}

// Works on any line edit: Tcobrix also passes the first issuer box.
InvoicePrintout::PrintFont PrintFontCarriers::fontOf(const QLineEdit *carrier)
{
    return {carrier->font(), carrier->palette().color(QPalette::Text)};
}
