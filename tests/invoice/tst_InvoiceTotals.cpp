/*
 * Checks the arithmetic behind an invoice form and the step from one invoice number to the next.
 * InvoiceTotals::calculate works in place on an InvoiceLines whose numbers are all texts, so the
 * totals tests fill the strings, run it and compare the strings that come back. The locale set in
 * initTestCase has to be in force first, because inputs and expected results use a decimal comma.
 * The failing cases also pin down how far the calculation got before the ConvertError left it, by
 * checking which old texts survive.
 */
#include "common/KorError.h"
#include "invoice/InvoiceLines.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/InvoiceTotals.h"

#include <QLocale>
#include <QtTest>

namespace {

// An untouched form: every number "0", IVA 16 %.
InvoiceLines untouched()
{
    InvoiceLines lines;
    // fill overwrites the existing elements and leaves their count alone, so the number of rows is
    // set by InvoiceLines and not here.
    lines.quantities.fill(QStringLiteral("0"));
    lines.prices.fill(QStringLiteral("0"));
    lines.amounts.fill(QStringLiteral("0"));
    lines.sum = lines.tax = lines.total = QStringLiteral("0");
    lines.rate = QStringLiteral("16");
    return lines;
}

using Row = QPair<QString, QString>; // quantity, price

// Rows past the end of the list keep the "0" from untouched() and add nothing to the sum. The list
// must not be longer than the rows InvoiceLines holds, because the loop indexes without checking.
InvoiceLines withRows(const QList<Row> &rows, const QString &rate)
{
    InvoiceLines lines = untouched();
    for (int i = 0; i < rows.size(); ++i) {
        lines.quantities[i] = rows[i].first;
        lines.prices[i] = rows[i].second;
    }
    lines.rate = rate;
    return lines;
}

} // namespace

class TestInvoiceTotals : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the test functions. The default locale is process-wide,
    // and Spanish gives the comma that "1,15" needs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void totals_data()
    {
        // QFETCH in totals() finds the columns by name and type at run time, so a change here has
        // to be made there too.
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("firstAmount");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");

        // 3 x 1,15 = 3,45; 16 % of that is 0,552, and the total is 3,45 + 0,552 = 4,002.
        QTest::newRow("3 x 1,15") << QList<Row>{{"3", "1,15"}} << "16"
                                  << "3,45"
                                  << "3,45"
                                  << "0,552"
                                  << "4,002";
        // 16 % of 10,01 is 1,6016. Rounding to cents would give 1,6 and 11,61 instead.
        QTest::newRow("no rounding to cents") << QList<Row>{{"1", "10,01"}} << "16"
                                              << "10,01"
                                              << "10,01"
                                              << "1,6016"
                                              << "11,6116";
        QTest::newRow("untouched form") << QList<Row>{} << "16"
                                        << "0"
                                        << "0"
                                        << "0"
                                        << "0";
        // 2 x 7,5 = 15 is the first amount; the second row adds 0,25, which shows only in the sum
        // of 15,25.
        QTest::newRow("iva 0 keeps the sum") << QList<Row>{{"2", "7,5"}, {"1", "0,25"}} << "0"
                                             << "15"
                                             << "15,25"
                                             << "0"
                                             << "15,25";
        QTest::newRow("whole values without separator") << QList<Row>{{"4", "25"}} << "16"
                                                        << "100"
                                                        << "100"
                                                        << "16"
                                                        << "116";
        // Extended precision: 0,1 x 3 is exactly 0,3 once cut to 15 digits.
        QTest::newRow("tenths add up")
            << QList<Row>{{"3", "0,1"}, {"1", "0,1"}, {"1", "0,1"}} << "10"
            << "0,3"
            << "0,5"
            << "0,05"
            << "0,55";
        // The sign runs through every step: 2 x -1,5 = -3, 16 % of it is -0,48, and together they
        // make -3,48.
        QTest::newRow("negative price") << QList<Row>{{"2", "-1,5"}} << "16"
                                        << "-3"
                                        << "-3"
                                        << "-0,48"
                                        << "-3,48";
        // The product 1234567890123450 has 16 digits before the comma, one more than the 15
        // significant digits kept, so the text switches to exponent form.
        QTest::newRow("amount past 15 digits") << QList<Row>{{"1000", "1234567890123,45"}} << "0"
                                               << "1,23456789012345E15"
                                               << "1,23456789012345E15"
                                               << "0"
                                               << "1,23456789012345E15";
    }

    void totals()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, rate);
        QFETCH(QString, firstAmount);
        QFETCH(QString, sum);
        QFETCH(QString, tax);
        QFETCH(QString, total);
        InvoiceLines lines = withRows(rows, rate);
        InvoiceTotals::calculate(lines);
        // Only the first row's amount is compared directly; further rows are covered through the
        // sum.
        QCOMPARE(lines.amounts[0], firstAmount);
        QCOMPARE(lines.sum, sum);
        QCOMPARE(lines.tax, tax);
        QCOMPARE(lines.total, total);
    }

    void sumIsMadeOfShownAmounts()
    {
        // Each amount is cut to 15 significant digits before it is added.
        InvoiceLines lines = untouched();
        lines.quantities[0] = lines.quantities[1] = lines.quantities[2] = QStringLiteral("1");
        lines.prices.fill(QStringLiteral("0"));
        // One three more than the 15 digits an amount keeps. Adding the uncut products would round
        // to 1, while three amounts already cut to fifteen threes give fifteen nines.
        lines.prices[0] = lines.prices[1] = lines.prices[2] = QStringLiteral("0,3333333333333333");
        InvoiceTotals::calculate(lines);
        QCOMPARE(lines.amounts[0], QStringLiteral("0,333333333333333"));
        QCOMPARE(lines.sum, QStringLiteral("0,999999999999999"));
    }

    // The calculation writes to its inputs as well: an empty quantity or price comes back as "0".
    // The rate gets no such treatment, as the "empty iva" row of badNumber_data shows.
    void emptyBoxesBecomeZero()
    {
        InvoiceLines lines = untouched();
        lines.quantities[4].clear();
        lines.prices[8].clear();
        lines.amounts[2].clear();
        InvoiceTotals::calculate(lines);
        QCOMPARE(lines.quantities[4], QStringLiteral("0"));
        QCOMPARE(lines.prices[8], QStringLiteral("0"));
        QCOMPARE(lines.amounts[2], QStringLiteral("0"));
        QCOMPARE(lines.total, QStringLiteral("0"));
    }

    void badNumber_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        // True when the error comes late enough for the amounts and the sum to have been written
        // already.
        QTest::addColumn<bool>("amountsDone");

        QTest::newRow("point as decimal separator")
            << 0 << "3"
            << "1.15"
            << "16"
            << "'1.15' is not a valid floating point value" << false;
        // The point is refused even where Spanish would group thousands with it, so "1.000" is
        // read neither as 1000 nor as 1.
        QTest::newRow("thousands separator")
            << 1 << "1.000"
            << "2"
            << "16"
            << "'1.000' is not a valid floating point value" << false;
        // Both boxes of the row are bad, and the message names the price 'y'. Reading quantities
        // first would report 'x'.
        QTest::newRow("prices are read before quantities")
            << 8 << "x"
            << "y"
            << "16"
            << "'y' is not a valid floating point value" << false;
        // The rate is read only after the amounts and the sum are stored, so 3 x 1,15 = 3,45 is
        // already in place when 'abc' fails.
        QTest::newRow("bad iva") << 0 << "3"
                                 << "1,15"
                                 << "abc"
                                 << "'abc' is not a valid floating point value" << true;
        QTest::newRow("empty iva") << 0 << "3"
                                   << "1,15"
                                   << ""
                                   << "'' is not a valid floating point value" << true;
    }

    void badNumber()
    {
        QFETCH(int, row);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        QFETCH(bool, amountsDone);

        InvoiceLines lines = untouched();
        lines.quantities[row] = quantity;
        lines.prices[row] = price;
        lines.rate = rate;
        // These markers are not numbers. That the IVA rows get as far as the rate shows that old
        // results are overwritten without being parsed.
        lines.amounts[row] = QStringLiteral("old");
        lines.sum = QStringLiteral("old sum");
        lines.tax = QStringLiteral("old tax");
        lines.total = QStringLiteral("old total");
        try {
            InvoiceTotals::calculate(lines);
            // Reached only if nothing was thrown; QFAIL then leaves the test function before the
            // checks below.
            QFAIL("no conversion error");
        } catch (const ConvertError &error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(lines.amounts[row], amountsDone ? QStringLiteral("3,45") : QStringLiteral("old"));
        QCOMPARE(lines.sum, amountsDone ? QStringLiteral("3,45") : QStringLiteral("old sum"));
        // Tax and total depend on the rate, so they keep their old texts in both kinds of failure.
        QCOMPARE(lines.tax, QStringLiteral("old tax"));
        QCOMPARE(lines.total, QStringLiteral("old total"));
    }

    // An empty "next" means that a ConvertError is expected instead of a number.
    void nextInvoiceNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("next");
        QTest::newRow("plain") << "7"
                               << "8";
        QTest::newRow("blanks around") << " 41 "
                                       << "42";
        QTest::newRow("largest 32-bit") << "2147483647"
                                        << "2147483648";
        QTest::newRow("not a number") << "F-12"
                                      << "";
        QTest::newRow("beyond 32 bits") << "2147483648"
                                        << "2147483649";
        QTest::newRow("fourteen nines") << "99999999999999"
                                        << "100000000000000";
        // This text still fits 64 bits, but adding one does not, so it fails at the increment; the
        // row below it already fails as input.
        QTest::newRow("largest 64-bit") << "9223372036854775807"
                                        << "";
        QTest::newRow("beyond 64 bits") << "9223372036854775808"
                                        << "";
    }

    void nextInvoiceNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, next);
        if (next.isEmpty()) {
            try {
                InvoiceNumber::next(text);
                QFAIL("no conversion error");
            } catch (const ConvertError &error) {
                // For the largest 64-bit number the message quotes the value one higher, which
                // could not be held. The other failing rows quote the text as given.
                QCOMPARE(error.message(), QStringLiteral("'%1' is not a valid integer value")
                                              .arg(text == QLatin1String("9223372036854775807")
                                                       ? QStringLiteral("9223372036854775808")
                                                       : text));
            }
        } else {
            QCOMPARE(InvoiceNumber::next(text), next);
        }
    }
};

// Runs under a QCoreApplication, which is enough because no test here creates a widget.
QTEST_GUILESS_MAIN(TestInvoiceTotals)
#include "tst_InvoiceTotals.moc"
