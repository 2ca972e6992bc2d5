/*
 * Takes a snapshot of the window and pixel at a screen point and turns it into display text. The
 * raw window, client, rectangle and pixel are kept beside the strings, for the outline and the
 * report to use.
 */
#include "windows/WindowSample.h"

#include "platform/WindowProbe.h"

#include <array>
#include <utility>

namespace {

// Colour values fill 24 bits, so this one matches no name in the table and is displayed as
// $FFFFFFFF.
constexpr quint32 unreadable = 0xFFFFFFFF;

// Values with blue in the high byte, red in the low one.
constexpr std::array<std::pair<quint32, const char *>, 20> colourNames{{
    {0x000000, "clBlack"},   {0x000080, "clMaroon"},     {0x008000, "clGreen"},
    {0x008080, "clOlive"},   {0x800000, "clNavy"},       {0x800080, "clPurple"},
    {0x808000, "clTeal"},    {0x808080, "clGray"},       {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},     {0x00FF00, "clLime"},       {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},    {0xFF00FF, "clFuchsia"},    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},   {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"},
    {0xA4A0A0, "clMedGray"}, {0xF0FBFF, "clCream"},
}};

// Swaps red and blue against QRgb and drops alpha: red 255, green 128, blue 0 becomes 0x0080FF.
quint32 valueOf(std::optional<QRgb> pixel)
{
    if (!pixel)
        return unreadable;
    return quint32(qRed(*pixel)) | quint32(qGreen(*pixel)) << 8 | quint32(qBlue(*pixel)) << 16;
}

} // namespace

// Gives the name on an exact match, otherwise eight hexadecimal digits: 0x0000FF is "clRed",
// 0x0080FF is "$000080FF".
QString WindowSample::colourText(std::optional<QRgb> pixel)
{
    const quint32 value = valueOf(pixel);
    for (const auto &[known, name] : colourNames) {
        if (known == value)
            return QLatin1String(name);
    }
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// Every probe call uses the same cursor position, so the fields belong together as far as the
// desktop holds still meanwhile.
WindowSample WindowSample::take(const WindowProbe &probe, QPoint cursor)
{
    WindowSample sample;
    sample.window = probe.windowAt(cursor);
    sample.client = probe.clientWindow(sample.window);
    sample.outer = probe.outerRect(sample.window);
    // The pixel exactly under the cursor, whatever part of the window it lies in.
    sample.pixel = probe.pixel(cursor);

    const QRect &outer = sample.outer;
    sample.handle = QString::number(sample.window);
    sample.screenX = QString::number(cursor.x());
    sample.screenY = QString::number(cursor.y());
    sample.width = QString::number(outer.width());
    sample.height = QString::number(outer.height());
    // Relative to the outer rectangle, frame included: a cursor at x 150 over a window whose left
    // edge is at 100 gives 50.
    sample.windowX = QString::number(cursor.x() - outer.left());
    sample.windowY = QString::number(cursor.y() - outer.top());
    sample.colour = colourText(sample.pixel);
    // White stands in for a pixel that could not be read, while `pixel` itself stays empty.
    sample.swatch = sample.pixel ? QColor(*sample.pixel) : QColor(Qt::white);
    // A toolkit's inner window (a text area, a canvas) carries neither; its program's does.
    const auto own = [&](QString (WindowProbe::*read)(WindowId) const) {
        const QString text = (probe.*read)(sample.window);
        // The window's own text wins; the client is asked only if that is empty and the client is
        // a different window.
        if (!text.isEmpty() || !sample.client || sample.client == sample.window)
            return text;
        return (probe.*read)(sample.client);
    };
    // An empty class name gets a placeholder, whereas an empty title is left empty.
    const QString className = own(&WindowProbe::className).left(255);
    sample.className = className.isEmpty() ? QStringLiteral("No encontrada") : className;
    sample.title = own(&WindowProbe::title).left(254);
    return sample;
}
