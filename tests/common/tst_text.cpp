/*
 * Checks the conversions between text and values: cp1252 bytes, whole numbers, decimals, dates and
 * times in Spanish form. Most tests are tables whose rows hold the input and the expected result.
 * Input that cannot be converted must raise ConvertError, and for numbers the exact message is
 * compared too. The Spanish locale is set as Qt's default once, before the tests, and the expected
 * texts rely on it.
 */
#include "common/Cp1252.h"
#include "common/KorError.h"
#include "common/LocaleText.h"

#include <QTest>

#include <clocale>

class TestText : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the other tests. It makes the comma the decimal sign and the
    // point the group separator, whatever the machine's environment says.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void cp1252RoundTrip()
    {
        // Every byte value must survive the round trip, including the five that cp1252 leaves
        // undefined, such as 0x81.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(static_cast<char>(b));
        QCOMPARE(Cp1252::encode(Cp1252::decode(all)), all);
        QCOMPARE(Cp1252::decode("\x80\x9f\xe1\xf1"), QStringLiteral("€Ÿáñ"));
        // A character outside cp1252 becomes one question mark. The emoji takes two UTF-16 units
        // but still gives a single one, so two characters make two marks.
        QCOMPARE(Cp1252::encode(QStringLiteral("a€ñ\u4e2d😀b")), QByteArray("a\x80\xf1??b"));
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("blanks") << "  -7 " << true << -7;
        QTest::newRow("plus") << "+5" << true << 5;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        // The literal 2147483648 does not fit in an int before the minus sign is applied, hence
        // the LL and the cast. The next row is one past the maximum and must be refused, not
        // wrapped around.
        QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("overflow") << "2147483648" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
        QTest::newRow("decimal") << "1,5" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
    }

    void integers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(LocaleText::toInt(text), value);
            return;
        }
        try {
            LocaleText::toInt(text);
            // QFAIL records the failure and returns from the test; it does not throw, so the
            // handler below does not swallow it.
            QFAIL("accepted");
        } catch (const ConvertError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }

    void floats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,15" << true << 1.15;
        QTest::newRow("whole") << "3" << true << 3.0;
        QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
        QTest::newRow("leading comma") << ",5" << true << 0.5;
        // The point is the group separator in Spanish. It is refused both here and in 1.000,5
        // below, although number() writes it.
        QTest::newRow("point refused") << "1.15" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("group separator") << "1.000,5" << false << 0.0;
    }

    void floats()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        if (valid) {
            // The result is narrowed to double to match the column: 1.15 has no exact binary form,
            // so the extra digits of a wider type would make the comparison fail.
            QCOMPARE(double(LocaleText::toFloat(text)), value);
            return;
        }
        try {
            LocaleText::toFloat(text);
            QFAIL("accepted");
        } catch (const ConvertError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }

    void general_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        // In double arithmetic 3 * 1.15 comes out slightly below 3.45. Rounding to fifteen
        // significant digits hides that, and trailing zeros are not written.
        QTest::newRow("product") << 3 * 1.15 << "3,45";
        QTest::newRow("iva") << 10.01 * 16 / 100 << "1,6016";
        QTest::newRow("whole") << 123456.0 << "123456";
        QTest::newRow("negative") << -0.5 << "-0,5";
        QTest::newRow("small fixed") << 0.0001 << "0,0001";
        // A number this small changes to exponent form, with no padding in the exponent, while
        // 0.0001 above is still written out.
        QTest::newRow("tiny") << 1e-7 << "1E-7";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
        // Sixteen digits before the comma are one too many: the value is rounded to fifteen, so
        // ...123456 ends in 12346, and an exponent is used.
        QTest::newRow("sixteen digits") << 1234567890123456.0 << "1,23456789012346E15";
        QTest::newRow("third") << 1.0 / 3 << "0,333333333333333";
    }

    void general()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(LocaleText::general(value), expected);
    }

    void numberFormat()
    {
        // number() always shows two decimals here and groups the thousands, unlike general(),
        // which writes 123456 without a point.
        QCOMPARE(LocaleText::number(86400), QStringLiteral("86.400,00"));
        QCOMPARE(LocaleText::number(0.0333), QStringLiteral("0,03"));
        QCOMPARE(LocaleText::number(1000), QStringLiteral("1.000,00"));
        QCOMPARE(LocaleText::number(-1234567.891), QStringLiteral("-1.234.567,89"));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("full") << "14/09/2009" << QDate(2009, 9, 14);
        QTest::newRow("short fields") << "1/2/2009" << QDate(2009, 2, 1);
        QTest::newRow("two-digit year") << "01/02/09" << QDate(2009, 2, 1);
        // A day that does not exist is refused, not moved into March. In this table an invalid
        // QDate marks the rows that must raise an error.
        QTest::newRow("31 February") << "31/02/2009" << QDate();
        QTest::newRow("words") << "hoy" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        if (expected.isValid()) {
            QCOMPARE(LocaleText::toDate(text), expected);
            // Whatever form was read, the date is written with two-digit day and month and a
            // four-digit year: 1/2/2009 gives 01/02/2009.
            QCOMPARE(LocaleText::shortDate(expected),
                     expected.toString(QStringLiteral("dd/MM/yyyy")));
        } else {
            QVERIFY_THROWS_EXCEPTION(ConvertError, LocaleText::toDate(text));
        }
    }

    void numbersIgnoreTheCLibraryLocale()
    {
        // Qt applies the environment's locale to the C library, where ',' may be the point.
        if (!std::setlocale(LC_NUMERIC, "es_ES.UTF-8"))
            QSKIP("no es_ES.UTF-8 C locale on this machine");
        // The results are collected first and compared only after the C locale is back. A failed
        // comparison returns at once and would otherwise leave the Spanish locale set for the
        // tests that follow.
        const QString general = LocaleText::general(1.5L);
        const long double read = LocaleText::toFloat(QStringLiteral("1,5"));
        const QString number = LocaleText::number(1234.5L);
        std::setlocale(LC_NUMERIC, "C");
        QCOMPARE(general, QStringLiteral("1,5"));
        QCOMPARE(double(read), 1.5);
        QCOMPARE(number, QStringLiteral("1.234,50"));
    }

    void quotedValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("short") << "12a"
                               << "'12a' is not a valid integer value";
        // Of the 300001 characters only the first 40 are quoted.
        QTest::newRow("long") << QString(300000, QLatin1Char('7')) + "x"
                              << "'" + QString(40, QLatin1Char('7')) +
                                     "' is not a valid integer value";
        // The length 11 is given because the text contains a zero byte, which would end it early.
        // The six control characters, from 0x90 to the escape, become six question marks, and the
        // printable [2J stays.
        QTest::newRow("binary") << QString::fromLatin1(QByteArray("MZ\x90\x00\x03\r\n\x1b[2J", 11))
                                << "'MZ??????[2J' is not a valid integer value";
    }

    // A bad value is quoted briefly and without control codes: a binary file picked by mistake
    // must not fill the screen or the terminal.
    void quotedValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, message);
        try {
            LocaleText::toInt(value);
            QFAIL("no conversion error");
        } catch (const ConvertError &error) {
            QCOMPARE(error.message(), message);
        }
    }

    void longTime() { QCOMPARE(LocaleText::longTime(QTime(7, 5, 3)), QStringLiteral("07:05:03")); }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
