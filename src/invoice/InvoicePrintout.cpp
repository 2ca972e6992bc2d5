#include "invoice/InvoicePrintout.h"

#include "invoice/AmountInWords.h"
#include "invoice/InvoicePage.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBoundaryFinder>
#include <QtMath>

namespace {

// Within each block the lines are this many dots apart.
constexpr int Pitch = 73;
// The columns of the table of concepts, and the blank between two of them.
constexpr int QuantityColumn = 1388;
constexpr int PriceColumn = 1762;
constexpr int AmountColumn = 2060;
constexpr int ColumnGap = 40;
// Where flowing text goes on on a further page.
constexpr int TopOfNextPage = 100;
// The total in words is broken into lines of at most this many characters.
constexpr qsizetype WordsLineLength = 80;
// A text is shrunk to fit down to this share of its size, and shortened or broken beyond that.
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

// The longest start of `word` that fits `room`, whole characters, at least one of them.
qsizetype fittingPart(const QString &word, const QFontMetricsF &metrics, qreal room)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype fits = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        if (fits > 0 && metrics.horizontalAdvance(word.left(end)) > room)
            break;
        fits = end;
    }
    return fits > 0 ? fits : word.size();
}

// Lines of at most `room` wide: broken between words, and inside a word only when the word
// alone is wider.
QStringList brokenToWidth(const QString &text, const QFontMetricsF &metrics, qreal room)
{
    QStringList lines;
    QString line;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(longer) <= room) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        while (word.size() > 1 && metrics.horizontalAdvance(word) > room) {
            const qsizetype part = fittingPart(word, metrics, room);
            if (part >= word.size())
                break;
            lines << word.left(part);
            word.remove(0, part);
        }
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// Where text may go on the device, in its own units from the printable area's corner: the
// printable area, kept MinimumMarginMm inside the paper on the right and at the bottom.
QRectF textArea(const QPaintDevice &device)
{
    QRectF area(0, 0, device.width(), device.height());
    const auto *paged = dynamic_cast<const QPagedPaintDevice *>(&device);
    if (!paged)
        return area;
    const QPageLayout layout = paged->pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const qreal margin = InvoicePrintout::MinimumMarginMm * 72 / 25.4;
    const qreal perPointX = device.logicalDpiX() / 72.0;
    const qreal perPointY = device.logicalDpiY() / 72.0;
    area.setRight(qMin(area.right(), (paper.right() - margin - printable.left()) * perPointX));
    area.setBottom(qMin(area.bottom(), (paper.bottom() - margin - printable.top()) * perPointY));
    return area;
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
            {Normal, 100, y, row.description, QuantityColumn - ColumnGap, Fit::Wrap, true},
            {Normal, QuantityColumn, y, row.quantity, PriceColumn - ColumnGap, Fit::Shrink, true},
            {Normal, PriceColumn, y, row.price, AmountColumn - ColumnGap, Fit::Shrink, true},
            {Normal, AmountColumn, y, row.amount, 0, Fit::Shrink, true},
        });
    }
    const QString currency = QLatin1Char(' ') + page.currency;
    items.append({
        {Normal, QuantityColumn, 1960, QStringLiteral("SUMA: ") + page.sum + currency, 0,
         Fit::Shrink, true},
        {Normal, QuantityColumn, 2033,
         QStringLiteral("+I.V.A:") + page.rate + QStringLiteral("% =") + page.tax + currency, 0,
         Fit::Shrink, true},
        {Normal, QuantityColumn, 2106, QStringLiteral("TOTAL: ") + page.total + currency, 0,
         Fit::Shrink, true},
    });
    if (const std::optional<QString> words = AmountInWords::sentence(page.total, page.currency)) {
        int y = 2106 + Pitch;
        for (const QString &line : brokenIntoLines(*words, WordsLineLength)) {
            items.append({Normal, 100, y, line, 0, Fit::Wrap, true});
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
        try {
            paint(painter, items);
        } catch (const std::exception &) {
            return std::nullopt;
        }
        if (!painter.end())
            return std::nullopt;
    }
    return bytes;
}

void InvoicePrintout::paint(QPainter &painter, const QList<Item> &items) const
{
    QPaintDevice &device = *painter.device();
    const qreal scaleX = qreal(device.logicalDpiX()) / LayoutDpi;
    const qreal scaleY = qreal(device.logicalDpiY()) / LayoutDpi;
    const QRectF area = textArea(device);
    auto *pages = dynamic_cast<QPagedPaintDevice *>(&device);

    // How far the flowing items have moved down from their places, in dots.
    int shift = 0;
    for (qsizetype first = 0; first < items.size();) {
        // One row: the item, or the flowing items that share its place.
        qsizetype end = first + 1;
        while (items[first].flows && end < items.size() && items[end].flows &&
               items[end].y == items[first].y)
            ++end;
        struct Placed
        {
            const Item *item;
            QFont font;
            QStringList lines;
            qreal left;
        };
        QList<Placed> row;
        qsizetype lineCount = 1;
        qreal lineHeight = 0;
        for (qsizetype i = first; i < end; ++i) {
            const Item &item = items[i];
            const qreal left = item.x * scaleX;
            const qreal room =
                (item.right > 0 ? qMin(item.right * scaleX, area.right()) : area.right()) - left;
            painter.setFont(font(item.font).font);
            const QStringList lines = fitted(painter, item, room);
            row.append({&item, painter.font(), lines, left});
            lineCount = qMax(lineCount, lines.size());
            lineHeight = qMax(lineHeight, painter.fontMetrics().height() / scaleY);
        }
        int y = items[first].y + (items[first].flows ? shift : 0);
        for (qsizetype line = 0; line < lineCount; ++line, y += Pitch) {
            // A flowing line that would end past the text area goes on at the next page's top.
            if (items[first].flows && pages && y + lineHeight > area.bottom() / scaleY &&
                y > TopOfNextPage) {
                if (!pages->newPage())
                    throw std::runtime_error("no new page");
                y = TopOfNextPage;
            }
            for (const Placed &placed : row) {
                if (line >= placed.lines.size())
                    continue;
                painter.setFont(placed.font);
                painter.setPen(font(placed.item->font).color);
                // Each text hangs from its place: its top, not its baseline, is at y.
                painter.drawText(QPointF(placed.left, y * scaleY + painter.fontMetrics().ascent()),
                                 placed.lines[line]);
            }
        }
        if (items[first].flows)
            shift = y - Pitch - items[first].y;
        first = end;
    }
}

// The lines `item` takes in `room`, with the painter's font set to the size they are drawn in.
QStringList InvoicePrintout::fitted(QPainter &painter, const Item &item, qreal room) const
{
    QFont font = painter.font();
    const qreal width = painter.fontMetrics().horizontalAdvance(item.text);
    if (width <= room)
        return {item.text};
    switch (item.fit) {
    case Fit::Wrap:
        return brokenToWidth(item.text, QFontMetricsF(font, painter.device()), room);
    case Fit::Shrink:
        // A hair smaller than the exact share, which rounding could push past the room.
        font.setPointSizeF(font.pointSizeF() * qMax(SmallestScale, room / width * 0.99));
        painter.setFont(font);
        return brokenToWidth(item.text, QFontMetricsF(font, painter.device()), room);
    case Fit::Shorten:
        break;
    }
    font.setPointSizeF(font.pointSizeF() * qMax(SmallestScale, room / width));
    painter.setFont(font);
    return {painter.fontMetrics().elidedText(item.text, Qt::ElideRight, qFloor(room))};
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
