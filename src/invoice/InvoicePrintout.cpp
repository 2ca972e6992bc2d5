#include "invoice/InvoicePrintout.h"

#include "invoice/InvoicePage.h"

#include <QPainter>
#include <QPrinter>

namespace {

// Within each block the lines are this many dots apart.
constexpr int Pitch = 73;

} // namespace

InvoicePrintout::InvoicePrintout(Fonts fonts) : m_fonts(std::move(fonts))
{}

QList<InvoicePrintout::Item> InvoicePrintout::layout(const InvoicePage &page)
{
    using enum FontRole;
    QList<Item> items{
        {Normal, 1655, 66, QStringLiteral("FACTURA Nº: ") + page.number},
        {Normal, 1655, 153, QStringLiteral("FECHA: ") + page.date},
    };
    for (int i = 0; i < int(page.issuer.size()); ++i)
        items.append({Issuer, 100, 100 + Pitch * i, page.issuer[i]});
    items.append({
        {Blue, 100, 532, QStringLiteral("DATOS DEL CLIENTE")},
        {Normal, 100, 612, page.client},
        {Normal, 100, 685, QStringLiteral("DIRECCIÓN: ") + page.address},
        {Normal, 100, 758, QStringLiteral("TELÉFONO: ") + page.phone},
        {Normal, 100, 831, QStringLiteral("POBLACIÓN: ") + page.town},
        {Normal, 100, 904, QStringLiteral("C.I.F Ó N.I.F: ") + page.taxId},
        {Blue, 100, 1077, QStringLiteral("CUADRO DE CONCEPTOS")},
        {Green, 100, 1150, QStringLiteral("CONCEPTO")},
        {Green, 1388, 1150, QStringLiteral("CANTIDAD")},
        {Green, 1762, 1150, QStringLiteral("PRECIO")},
        {Green, 2060, 1150, QStringLiteral("IMPORTE")},
    });
    for (int i = 0; i < InvoicePage::RowCount; ++i) {
        const InvoicePage::Row &row = page.rows[i];
        // A row without a concept leaves its band blank; the others keep their heights.
        if (row.description.isEmpty())
            continue;
        const int y = 1230 + Pitch * i;
        items.append({
            {Normal, 100, y, row.description},
            {Normal, 1388, y, row.quantity},
            {Normal, 1762, y, row.price},
            {Normal, 2060, y, row.amount},
        });
    }
    const QString currency = QLatin1Char(' ') + page.currency;
    items.append({
        {Normal, 1388, 1960, QStringLiteral("SUMA: ") + page.sum + currency},
        {Normal, 1388, 2033,
         QStringLiteral("+I.V.A:") + page.rate + QStringLiteral("% =") + page.tax + currency},
        {Normal, 1388, 2106, QStringLiteral("TOTAL: ") + page.total + currency},
    });
    return items;
}

void InvoicePrintout::draw(QPainter &painter, const InvoicePage &page) const
{
    paint(painter, layout(page));
}

bool InvoicePrintout::print(QPrinter &printer, const InvoicePage &page) const
{
    // Everything that can fail before the job exists is done before it begins: a printer that
    // cannot abort would otherwise receive half a page.
    const QList<Item> items = layout(page);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    try {
        paint(painter, items);
    } catch (...) {
        printer.abort();
        return false;
    }
    return painter.end();
}

void InvoicePrintout::paint(QPainter &painter, const QList<Item> &items) const
{
    const qreal scaleX = qreal(painter.device()->logicalDpiX()) / LayoutDpi;
    const qreal scaleY = qreal(painter.device()->logicalDpiY()) / LayoutDpi;
    for (const Item &item : items) {
        const PrintFont &current = font(item.font);
        painter.setFont(current.font);
        painter.setPen(current.color);
        // Each text hangs from its place: its top, not its baseline, is at y.
        painter.drawText(QPointF(item.x * scaleX, item.y * scaleY + painter.fontMetrics().ascent()),
                         item.text);
    }
}

const InvoicePrintout::PrintFont &InvoicePrintout::font(FontRole role) const
{
    switch (role) {
    case FontRole::Blue:
        return m_fonts.blue;
    case FontRole::Green:
        return m_fonts.green;
    case FontRole::Issuer:
        return m_fonts.issuer;
    case FontRole::Normal:
        break;
    }
    return m_fonts.normal;
}
