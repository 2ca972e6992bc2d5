/*
 * Computes the result texts of an InvoiceLines from its typed ones. Numbers go from text to long
 * double, are rounded once to whole cents, and are then added as integers, so the amounts shown
 * add up exactly to the sum shown. Results are stored in two steps, amounts with sum and then tax
 * with total, and an exception leaves in place what was stored before it.
 */
#include "invoice/InvoiceTotals.h"

#include "common/KorError.h"
#include "common/LocaleText.h"
#include "invoice/InvoiceLines.h"
#include "invoice/Money.h"

namespace InvoiceTotals {

namespace {

void zeroIfEmpty(QString &text)
{
    if (text.isEmpty())
        text = QStringLiteral("0");
}

ConvertError tooLarge(const QString &what)
{
    return ConvertError(QStringLiteral("%1 es demasiado grande: la factura admite hasta %2")
                            .arg(what, Money::text(Money::LargestCents)));
}

qint64 checked(std::optional<qint64> cents, const QString &what)
{
    if (!cents)
        throw tooLarge(what);
    return *cents;
}

} // namespace

void calculate(InvoiceLines &lines)
{
    constexpr int rows = InvoiceLines::RowCount;
    // These zeros stay in `lines` even when a later conversion throws.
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

    // In whole cents from here on: what is shown is what is added, taxed and said in words.
    std::array<qint64, rows> amounts{};
    qint64 sum = 0;
    for (int i = 0; i < rows; ++i) {
        amounts[i] = checked(Money::cents(prices[i] * quantities[i]),
                             QStringLiteral("El importe de la línea %1").arg(i + 1));
        sum += amounts[i];
    }
    // Tested after the last row, so negative amounts can bring the sum back within the limit; qAbs
    // bounds it on both sides of zero.
    if (qAbs(sum) > Money::LargestCents)
        throw tooLarge(QStringLiteral("La suma"));
    for (int i = 0; i < rows; ++i)
        lines.amounts[i] = Money::text(amounts[i]);
    lines.sum = Money::text(sum);

    const long double rate = LocaleText::toFloat(lines.rate);
    // The sum is in cents and the rate in percent, so the divisor is 100 × 100: 10000 cents at 21
    // give 10000 × 21 / 10000 = 21.00, hence 2100 cents of tax and a total of 12100.
    const qint64 tax =
        checked(Money::cents((long double)sum * rate / 10000), QStringLiteral("El IVA"));
    const qint64 total = sum + tax;
    if (qAbs(total) > Money::LargestCents)
        throw tooLarge(QStringLiteral("El total"));
    lines.tax = Money::text(tax);
    lines.total = Money::text(total);
}

} // namespace InvoiceTotals
