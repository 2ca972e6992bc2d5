#include "invoice/InvoiceTotals.h"

#include "common/LocaleText.h"
#include "invoice/InvoiceLines.h"

namespace InvoiceTotals {

namespace {

void zeroIfEmpty(QString &text)
{
    if (text.isEmpty())
        text = QStringLiteral("0");
}

} // namespace

void calculate(InvoiceLines &lines)
{
    constexpr int rows = InvoiceLines::RowCount;
    for (int i = 0; i < rows; ++i) {
        zeroIfEmpty(lines.quantities[i]);
        zeroIfEmpty(lines.prices[i]);
        zeroIfEmpty(lines.amounts[i]);
    }

    // Every text is read before any amount changes, prices first.
    std::array<long double, rows> prices{};
    std::array<long double, rows> quantities{};
    for (int i = 0; i < rows; ++i)
        prices[i] = LocaleText::toFloat(lines.prices[i]);
    for (int i = 0; i < rows; ++i)
        quantities[i] = LocaleText::toFloat(lines.quantities[i]);
    for (int i = 0; i < rows; ++i)
        lines.amounts[i] = LocaleText::general(prices[i] * quantities[i]);

    // The sum is made of the amounts as shown, and the tax of the sum as shown.
    long double sum = 0;
    for (const QString &amount : lines.amounts)
        sum += LocaleText::toFloat(amount);
    lines.sum = LocaleText::general(sum);

    const long double shownSum = LocaleText::toFloat(lines.sum);
    const long double rate = LocaleText::toFloat(lines.rate);
    const long double tax = (shownSum * rate) / 100;
    lines.tax = LocaleText::general(tax);
    lines.total = LocaleText::general(shownSum + tax);
}

} // namespace InvoiceTotals
