#include "invoice/InvoicePrintout.h"

#include "invoice/AmountInWords.h"
#include "invoice/InvoicePage.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QtMath>

namespace {

// Within each block the lines are this many dots apart.
constexpr int Pitch = 73;
// The columns of the table of concepts, and the blank between two of them.
constexpr int QuantityColumn = 1388;
constexpr int PriceColumn = 1762;
constexpr int AmountColumn = 2060;
constexpr int ColumnGap = 40;
// The total in words is broken into lines of at most this many characters.
constexpr qsizetype WordsLineLength = 80;
// A text is shrunk to fit down to this share of its size, and shortened beyond that.
constexpr qreal SmallestScale = 0.6;

QStringList brokenIntoLines(const QString &text, qsizetype longest)
{
    QStringList lines;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= longest)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines.append(word);
    }
    return lines;
}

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
        {Green, QuantityColumn, 1150, QStringLiteral("CANTIDAD")},
        {Green, PriceColumn, 1150, QStringLiteral("PRECIO")},
        {Green, AmountColumn, 1150, QStringLiteral("IMPORTE")},
    });
    for (int i = 0; i < InvoicePage::RowCount; ++i) {
        const InvoicePage::Row &row = page.rows[i];
        // A row without a concept leaves its band blank; the others keep their heights.
        if (row.description.isEmpty())
            continue;
        const int y = 1230 + Pitch * i;
        items.append({
            {Normal, 100, y, row.description, QuantityColumn - ColumnGap},
            {Normal, QuantityColumn, y, row.quantity, PriceColumn - ColumnGap},
            {Normal, PriceColumn, y, row.price, AmountColumn - ColumnGap},
            {Normal, AmountColumn, y, row.amount},
        });
    }
    const QString currency = QLatin1Char(' ') + page.currency;
    items.append({
        {Normal, QuantityColumn, 1960, QStringLiteral("SUMA: ") + page.sum + currency},
        {Normal, QuantityColumn, 2033,
         QStringLiteral("+I.V.A:") + page.rate + QStringLiteral("% =") + page.tax + currency},
        {Normal, QuantityColumn, 2106, QStringLiteral("TOTAL: ") + page.total + currency},
    });
    if (const std::optional<QString> words = AmountInWords::sentence(page.total, page.currency)) {
        int y = 2106 + Pitch;
        for (const QString &line : brokenIntoLines(*words, WordsLineLength)) {
            items.append({Normal, 100, y, line});
            y += Pitch;
        }
    }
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

std::optional<QByteArray> InvoicePrintout::pdf(const QPageLayout &pageLayout, int resolution,
                                               const InvoicePage &page) const
{
    const QList<Item> items = layout(page);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        if (!writer.setPageLayout(pageLayout))
            return std::nullopt;
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        paint(painter, items);
        if (!painter.end())
            return std::nullopt;
    }
    return bytes;
}

void InvoicePrintout::paint(QPainter &painter, const QList<Item> &items) const
{
    const qreal scaleX = qreal(painter.device()->logicalDpiX()) / LayoutDpi;
    const qreal scaleY = qreal(painter.device()->logicalDpiY()) / LayoutDpi;
    const qreal pageRight = painter.device()->width();
    for (const Item &item : items) {
        const PrintFont &current = font(item.font);
        const qreal left = item.x * scaleX;
        const qreal room =
            (item.right > 0 ? qMin(item.right * scaleX, pageRight) : pageRight) - left;
        QFont font = current.font;
        painter.setFont(font);
        QString text = item.text;
        // A text that does not fit its column shrinks, and past a point is shortened: it never
        // runs into the next column or off the paper.
        const qreal width = painter.fontMetrics().horizontalAdvance(text);
        if (width > room) {
            font.setPointSizeF(font.pointSizeF() * qMax(SmallestScale, room / width));
            painter.setFont(font);
            text = painter.fontMetrics().elidedText(text, Qt::ElideRight, qFloor(room));
        }
        painter.setPen(current.color);
        // Each text hangs from its place: its top, not its baseline, is at y.
        painter.drawText(QPointF(left, item.y * scaleY + painter.fontMetrics().ascent()), text);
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
