#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

struct InvoicePage;
class QPageLayout;
class QPainter;
class QPrinter;

// The one-page printout of an invoice: plain text at fixed places in four fonts.
class InvoicePrintout
{
public:
    struct PrintFont
    {
        QFont font; // sized in points, so it keeps its size on every device
        QColor color;
    };
    struct Fonts
    {
        PrintFont normal;
        PrintFont blue;
        PrintFont green;
        PrintFont issuer;
    };

    /// Places are dots at this resolution, scaled to the device's own.
    static constexpr int LayoutDpi = 300;

    /// Text stays this far from the paper's right and bottom edges, also where the printer says
    /// it would print closer: a quarter of an inch, which nearly every printer reaches.
    static constexpr qreal MinimumMarginMm = 6.35;

    enum class FontRole { Normal, Blue, Green, Issuer };
    /// What a text does that is wider than its room.
    enum class Fit {
        Shorten, // smaller type down to a floor, then cut with "…": one line in a fixed block
        Wrap,    // broken into lines within its column at its own size
        Shrink   // smaller type down to a floor, then broken into lines: never cut
    };
    struct Item
    {
        FontRole font;
        int x; // dots
        int y;
        QString text;
        int right = 0; // dots; the text ends before it (0: at the text area's edge)
        Fit fit = Fit::Shorten;
        /// In the table or below it: moves down as far as the rows above it grew, and on to
        /// another page when the page is full. Flowing items of one height are one row.
        bool flows = false;
    };

    /// The texts of the page in drawing order.
    static QList<Item> layout(const InvoicePage &page);

    explicit InvoicePrintout(Fonts fonts);

    /// Draws the page onto an active painter, each text with its top-left corner at its place.
    void draw(QPainter &painter, const InvoicePage &page) const;
    /// One print job on `printer`; on any failure the job is aborted and false returned.
    bool print(QPrinter &printer, const InvoicePage &page) const;
    /// The page as a PDF document of this layout and resolution; nothing when it cannot be made.
    std::optional<QByteArray> pdf(const QPageLayout &pageLayout, int resolution,
                                  const InvoicePage &page) const;

private:
    void paint(QPainter &painter, const QList<Item> &items) const;
    QStringList fitted(QPainter &painter, const Item &item, qreal room) const;
    const PrintFont &font(FontRole role) const;

    Fonts m_fonts;
};
