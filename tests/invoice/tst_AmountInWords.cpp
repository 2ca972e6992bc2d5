/*
 * Checks how an invoice total and its currency, both given as typed text, are spelled out as a
 * Spanish sentence. One table pairs totals with the exact words expected; the other holds totals
 * that must give no sentence at all.
 */
#include "invoice/AmountInWords.h"

#include <QtTest>

class TestAmountInWords : public QObject
{
    Q_OBJECT

private slots:
    // The totals use a decimal comma, as in 1234,5, which reads as a number under a Spanish
    // locale. This runs before the tables are used.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void sentence_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        // Adds the fixed start of the sentence, so each row gives just the words after it.
        const auto row = [](const char *name, const char *total, const char *currency,
                            const char *words) {
            QTest::newRow(name) << QString::fromUtf8(total) << QString::fromUtf8(currency)
                                << QStringLiteral("Son: ") + QString::fromUtf8(words);
        };
        row("example", "1234,5", "Euros",
            "mil doscientos treinta y cuatro euros con cincuenta céntimos");
        row("zero", "0", "Euros", "cero euros");
        row("one", "1", "Euros", "un euro");
        row("one cent", "0,01", "Euros", "cero euros con un céntimo");
        row("21 before a noun", "21", "Euros", "veintiún euros");
        row("31", "31,21", "Euros", "treinta y un euros con veintiún céntimos");
        row("100 alone", "100", "Euros", "cien euros");
        row("101", "101", "Euros", "ciento un euros");
        row("500 and 700", "575,7", "Euros",
            "quinientos setenta y cinco euros con setenta céntimos");
        row("1000 without un", "1000", "Euros", "mil euros");
        row("21000", "21000", "Euros", "veintiún mil euros");
        row("200000", "200000", "Euros", "doscientos mil euros");
        row("a million", "1000000", "Euros", "un millón de euros");
        row("two millions", "2000000", "Euros", "dos millones de euros");
        // "de" follows only round millions: 1000000 is "un millón de euros", but with a remainder
        // the currency follows the last number directly.
        row("million and more", "1000001", "Euros", "un millón un euros");
        row("a thousand millions", "1000000000", "Euros", "mil millones de euros");
        row("21 thousand millions", "21000000000", "Euros", "veintiún mil millones de euros");
        row("largest", "999999999999,99", "Euros",
            "novecientos noventa y nueve mil novecientos noventa y nueve millones novecientos "
            "noventa y nueve mil novecientos noventa y nueve euros con noventa y nueve céntimos");
        row("pesos take centavos", "2,02", "Pesos", "dos pesos con dos centavos");
        row("pesetas are feminine", "221221", "pesetas",
            "doscientas veintiuna mil doscientas veintiuna pesetas");
        row("one peseta", "1", "Pesetas", "una peseta");
        // The number agrees with the noun it counts. Here that is "millones", hence "doscientos
        // un", while 221221 pesetas takes "doscientas veintiuna" in both its parts.
        row("millions stay masculine", "201000000", "pesetas", "doscientos un millones de pesetas");
        row("typed currency as written", "27,2136", "Dólares",
            "veintisiete Dólares con veintiún céntimos");
        // As a double, 1,005 lies slightly below its written value and would round down to 1,00.
        // Expecting one cent requires rounding the decimal digits.
        row("rounded up on its digits", "1,005", "Euros", "un euro con un céntimo");
        // The cents round up to 100 and carry, giving 10,00, and the part about cents is then left
        // out.
        row("rounded up into the units", "9,999", "Euros", "diez euros");
        row("negative", "-16", "Euros", "menos dieciséis euros");
        row("exponent", "1,5E11", "Euros", "ciento cincuenta mil millones de euros");
        row("no currency", "3", "", "tres");
    }

    void sentence()
    {
        QFETCH(QString, total);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        QCOMPARE(AmountInWords::sentence(total, currency).value_or("<none>"), expected);
    }

    void nothingToSay_data()
    {
        QTest::addColumn<QString>("total");
        QTest::newRow("not a number") << "doce";
        QTest::newRow("empty") << "";
        QTest::newRow("a thousand thousand millions") << "1000000000000";
        // In range as typed, but rounding to cents gives 1000000000000, so the limit has to be
        // applied after rounding.
        QTest::newRow("rounds beyond the largest") << "999999999999,995";
        QTest::newRow("huge exponent") << "1E300";
    }

    void nothingToSay()
    {
        QFETCH(QString, total);
        QVERIFY(!AmountInWords::sentence(total, "Euros"));
    }
};

// Only strings are handled, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestAmountInWords)
#include "tst_AmountInWords.moc"
