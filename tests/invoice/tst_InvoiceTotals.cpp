/*
 * Checks the arithmetic behind an invoice: amounts, sum, tax and total from
 * InvoiceTotals::calculate, the wording of a total, and the number that follows a given invoice
 * number. Numbers go in and come out as text with a decimal comma, so the data rows hold strings
 * and the comparisons are exact down to the number of decimals. A totals case starts from an
 * InvoiceLines built by the helpers, hands it to calculate, which changes it in place, and then
 * compares its fields. The failing cases also pin down which fields have already been written when
 * ConvertError is thrown.
 */
#include "common/KorError.h"
#include "invoice/AmountInWords.h"
#include "invoice/InvoiceLines.h"
#include "invoice/InvoiceNumber.h"
#include "invoice/InvoiceTotals.h"

#include <QLocale>
#include <QtTest>

namespace {

// An untouched form: every number "0", IVA 16 %.
InvoiceLines untouched()
{
    // The rate needs a real number here: calculate takes an empty quantity or price as zero, but
    // an empty rate is a conversion error.
    InvoiceLines lines;
    lines.quantities.fill(QStringLiteral("0"));
    lines.prices.fill(QStringLiteral("0"));
    lines.amounts.fill(QStringLiteral("0"));
    lines.sum = lines.tax = lines.total = QStringLiteral("0");
    lines.rate = QStringLiteral("16");
    return lines;
}

using Row = QPair<QString, QString>; // quantity, price

// Rows fill the form from the top; the lines after them keep "0" and so add nothing to the sum.
// The caller must not pass more rows than the form has lines, since the index runs over the rows
// alone.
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

// A slot whose name ends in _data builds the table for the slot without that ending, which Qt Test
// then runs once per row. The name and type in a QFETCH must match the column added there.
class TestInvoiceTotals : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test. The texts below use a decimal comma, so the default
    // locale is fixed rather than taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void totals_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("firstAmount");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");

        // Every amount to the cent, rounded half away from zero, so the total is what its words
        // say.
        QTest::newRow("3 x 1,15") << QList<Row>{{"3", "1,15"}} << "16"
                                  << "3,45"
                                  << "3,45"
                                  << "0,55"
                                  << "4,00";
        // 16 % of 10,01 is 1,6016, which drops to 1,60.
        QTest::newRow("tax rounded down") << QList<Row>{{"1", "10,01"}} << "16"
                                          << "10,01"
                                          << "10,01"
                                          << "1,60"
                                          << "11,61";
        // 10 % of 1,25 is exactly 0,125. Away from zero that gives 0,13; rounding to the even
        // digit would give 0,12.
        QTest::newRow("half a cent goes up") << QList<Row>{{"1", "1,25"}} << "10"
                                             << "1,25"
                                             << "1,25"
                                             << "0,13"
                                             << "1,38";
        // 3 x 1,155 is 3,46499… in binary: the digits as written decide.
        QTest::newRow("line rounded on its written digits") << QList<Row>{{"3", "1,155"}} << "0"
                                                            << "3,47"
                                                            << "3,47"
                                                            << "0,00"
                                                            << "3,47";
        // 1,5 x 149,99 is 224,985, so the line becomes 224,99; 21 % of that is 47,2479, shown as
        // 47,25.
        QTest::newRow("1,5 units at 21 %") << QList<Row>{{"1,5", "149,99"}} << "21"
                                           << "224,99"
                                           << "224,99"
                                           << "47,25"
                                           << "272,24";
        // Each line is rounded before it is added: 3 x 0,33 is 0,99. Adding the exact 0,333 three
        // times would give 0,999 and a sum of 1,00. The tax is then 21 % of 0,99, or 0,2079, shown
        // as 0,21.
        QTest::newRow("sum of rounded lines")
            << QList<Row>{{"1", "0,333"}, {"1", "0,333"}, {"1", "0,333"}} << "21"
            << "0,33"
            << "0,99"
            << "0,21"
            << "1,20";
        // A plain "0" goes in, but the results are written with two decimals.
        QTest::newRow("untouched form") << QList<Row>{} << "16"
                                        << "0,00"
                                        << "0,00"
                                        << "0,00"
                                        << "0,00";
        QTest::newRow("iva 0 keeps the sum") << QList<Row>{{"2", "7,5"}, {"1", "0,25"}} << "0"
                                             << "15,00"
                                             << "15,25"
                                             << "0,00"
                                             << "15,25";
        QTest::newRow("reduced rate with decimals") << QList<Row>{{"4", "25"}} << "5,5"
                                                    << "100,00"
                                                    << "100,00"
                                                    << "5,50"
                                                    << "105,50";
        QTest::newRow("negative price") << QList<Row>{{"2", "-1,5"}} << "16"
                                        << "-3,00"
                                        << "-3,00"
                                        << "-0,48"
                                        << "-3,48";
        // -0,125 moves away from zero to -0,13, the mirror of the positive case. The zero tax on a
        // negative sum must carry no minus sign.
        QTest::newRow("negative half cent") << QList<Row>{{"-1", "0,125"}} << "0"
                                            << "-0,13"
                                            << "-0,13"
                                            << "0,00"
                                            << "-0,13";
        // The limit itself is still accepted; tooLarge covers what lies beyond it.
        QTest::newRow("largest total") << QList<Row>{{"1", "999999999999,99"}} << "0"
                                       << "999999999999,99"
                                       << "999999999999,99"
                                       << "0,00"
                                       << "999999999999,99";
    }

    void totals()
    {
        // The Row alias matters here: QFETCH is a macro, and the comma inside QPair<QString,
        // QString> would split its argument.
        QFETCH(QList<Row>, rows);
        QFETCH(QString, rate);
        QFETCH(QString, firstAmount);
        QFETCH(QString, sum);
        QFETCH(QString, tax);
        QFETCH(QString, total);
        InvoiceLines lines = withRows(rows, rate);
        InvoiceTotals::calculate(lines);
        // Only the first line's amount is compared; the other lines show through the sum.
        QCOMPARE(lines.amounts[0], firstAmount);
        QCOMPARE(lines.sum, sum);
        QCOMPARE(lines.tax, tax);
        QCOMPARE(lines.total, total);
    }

    // The words under the total always say the total shown.
    void wordsAgreeWithTheTotal()
    {
        // The lines give 1851851,835, 1,005 and 7,0343, rounded to 1851851,84, 1,01 and 7,03,
        // which add up to 1851859,88. The second and third lines test a half cent going up and a
        // fraction below half being dropped.
        InvoiceLines lines = withRows({{"1,5", "1234567,89"}, {"3", "0,335"}, {"7", "1,0049"}},
                                      QStringLiteral("21"));
        InvoiceTotals::calculate(lines);
        QCOMPARE(lines.amounts[1], QStringLiteral("1,01"));
        QCOMPARE(lines.sum, QStringLiteral("1851859,88"));
        QCOMPARE(lines.tax, QStringLiteral("388890,57"));
        QCOMPARE(lines.total, QStringLiteral("2240750,45"));
        // The currency is passed with a capital and comes out in small letters within the
        // sentence.
        QCOMPARE(*AmountInWords::sentence(lines.total, QStringLiteral("Euros")),
                 QStringLiteral("Son: dos millones doscientos cuarenta mil setecientos cincuenta "
                                "euros con cuarenta y cinco céntimos"));
    }

    // Past the largest amount nothing is changed, and the message says which amount it was.
    void tooLarge_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("amountsDone");
        const QString limit = QStringLiteral(" es demasiado grande: la factura admite hasta "
                                             "999999999999,99");
        // The first line fits, yet its amount must stay untouched as well: no amount is stored
        // until all the lines and the sum have passed the limit.
        QTest::newRow("a line") << QList<Row>{{"1", "1"}, {"123456789012", "12345657654,33"}}
                                << "21"
                                << "El importe de la línea 2" + limit << false;
        // Both lines fit on their own; together they make 1000000000000, just over the limit.
        QTest::newRow("the sum") << QList<Row>{{"1", "999999999999"}, {"1", "1"}} << "21"
                                 << "La suma" + limit << false;
        // The exponent form is accepted as a rate, so the failure comes from the size of the tax
        // and not from reading the text. By then the amounts and the sum are stored.
        QTest::newRow("the tax") << QList<Row>{{"1", "1"}} << "1E300"
                                 << "El IVA" + limit << true;
        // The tax, 209999999999,79, fits, but the total does not. The tax keeps its old text even
        // so, as tax and total are stored together or not at all.
        QTest::newRow("the total") << QList<Row>{{"1", "999999999999"}} << "21"
                                   << "El total" + limit << true;
    }

    void tooLarge()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        QFETCH(bool, amountsDone);
        InvoiceLines lines = withRows(rows, rate);
        // "old" is no number, so these fields also show that calculate never reads the previous
        // results: doing so would raise a different message.
        lines.amounts.fill(QStringLiteral("old"));
        lines.sum = lines.tax = lines.total = QStringLiteral("old");
        try {
            InvoiceTotals::calculate(lines);
            QFAIL("no error");
        } catch (const ConvertError &error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(lines.amounts[0] != QStringLiteral("old"), amountsDone);
        QCOMPARE(lines.sum != QStringLiteral("old"), amountsDone);
        QCOMPARE(lines.tax, QStringLiteral("old"));
        QCOMPARE(lines.total, QStringLiteral("old"));
    }

    // An empty quantity or price is itself rewritten as "0", without decimals, while an empty
    // amount is simply replaced by its computed "0,00".
    void emptyBoxesBecomeZero()
    {
        InvoiceLines lines = untouched();
        lines.quantities[4].clear();
        lines.prices[8].clear();
        lines.amounts[2].clear();
        InvoiceTotals::calculate(lines);
        QCOMPARE(lines.quantities[4], QStringLiteral("0"));
        QCOMPARE(lines.prices[8], QStringLiteral("0"));
        QCOMPARE(lines.amounts[2], QStringLiteral("0,00"));
        QCOMPARE(lines.total, QStringLiteral("0,00"));
    }

    void badNumber_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("amountsDone");

        QTest::newRow("point as decimal separator")
            << 0 << "3"
            << "1.15"
            << "16"
            << "'1.15' is not a valid floating point value" << false;
        // Spanish groups thousands with a point, but the form does not take it: "1.000" is refused
        // rather than read as one thousand or as one.
        QTest::newRow("thousands separator")
            << 1 << "1.000"
            << "2"
            << "16"
            << "'1.000' is not a valid floating point value" << false;
        // Both texts are bad, and the message names the price, which fixes the order in which they
        // are read.
        QTest::newRow("prices are read before quantities")
            << 8 << "x"
            << "y"
            << "16"
            << "'y' is not a valid floating point value" << false;
        // The rate is read only after the amounts and the sum have been stored, hence the true in
        // the last column.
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
        // The three results get different old texts, so one copied into another would be noticed.
        lines.amounts[row] = QStringLiteral("old");
        lines.sum = QStringLiteral("old sum");
        lines.tax = QStringLiteral("old tax");
        lines.total = QStringLiteral("old total");
        try {
            InvoiceTotals::calculate(lines);
            QFAIL("no conversion error");
        } catch (const ConvertError &error) {
            QCOMPARE(error.message(), message);
        }
        // The rows that reach the rate have 3 x 1,15 in their line, so both the amount and the sum
        // are 3,45.
        QCOMPARE(lines.amounts[row], amountsDone ? QStringLiteral("3,45") : QStringLiteral("old"));
        QCOMPARE(lines.sum, amountsDone ? QStringLiteral("3,45") : QStringLiteral("old sum"));
        QCOMPARE(lines.tax, QStringLiteral("old tax"));
        QCOMPARE(lines.total, QStringLiteral("old total"));
    }

    // An empty "next" means that a conversion error is expected instead of a number.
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
        // This text is a valid 64-bit number, but its successor is not, so it fails at the
        // increment.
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
                // The message normally quotes the text as given. For the largest 64-bit number it
                // quotes the successor, 9223372036854775808, because that is the value that does
                // not fit.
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

// No widgets are used, so a QCoreApplication is enough. The .moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestInvoiceTotals)
#include "tst_InvoiceTotals.moc"
