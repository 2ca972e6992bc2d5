/*
 * Checks the calculators twice: first by calling their functions on tables of input and expected
 * text, then by clicking the buttons of the Tcalculo window and reading the messages it raises.
 * Expected texts are compared whole, so a changed word or accent in an answer fails here. Dates
 * come from the rows or from a fixed clock, which keeps the results the same on every day. The tax
 * numbers are also compared with an outside judge, python-stdnum, which has to be installed for
 * that test to pass. The window tests need a desktop on which a window can be shown and activated.
 */
#include "calculators/AgeCalculator.h"
#include "calculators/BankCheckDigits.h"
#include "calculators/Clock.h"
#include "calculators/DateAfterPeriod.h"
#include "calculators/DayOfYear.h"
#include "calculators/DniLetter.h"
#include "calculators/Iban.h"
#include "calculators/SocialSecurityNumber.h"
#include "calculators/TaxNumber.h"
#include "calculators/Tcalculo.h"
#include "calculators/WorkingDays.h"
#include "common/KorError.h"

#include "FakeToolHost.h"
#include "ScreenReaderWalk.h"
#include "ScriptedPrompter.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <limits>

namespace {

// today() returns the day given at construction, whatever the real date is. The window tests rely
// on it: "Tienes 40 años" and the working-day messages hold for 05/11/2009 alone.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDate day) : m_day(day) {}
    QDate today() const override { return m_day; }

private:
    QDate m_day;
};

// A text that does not fit dd/MM/yyyy gives an invalid QDate and no error, so a mistyped date in a
// row would travel on silently as an invalid one.
QDate d(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), "dd/MM/yyyy");
}

// The age and the day-of-year calculators refuse a date in different words ("ha de ser" here,
// "tiene que ser" below), so the two constants cannot be merged.
const QString badDateAge =
    QStringLiteral("Fecha mal introducida, ha de ser en el formato dd/mm/aaaa");
const QString badDateJulian =
    QStringLiteral("Fecha mal introducida, tiene que ser en el formato dd/mm/aaaa");
// Expected both from DateAfterPeriod and from WorkingDays when a result leaves the years 1 to
// 9999.
const QString dateEncode = QStringLiteral("Invalid argument to date encode");

// The text in quotes is the piece that could not be read. That can be the whole input ('cien'),
// one character of it ('a') or nothing at all ('') where the input ended too early.
QString notInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// The text of the error `body` raises, or "" when it raises none.
template <typename Body> QString errorOf(Body body)
{
    // ConvertError alone is turned into text; an exception of an unrelated type leaves the test
    // instead of passing for an answer. Where a test expects an error, the empty text returned for
    // "no error" makes the comparison fail.
    try {
        body();
    } catch (const ConvertError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test of
// its own: it fills the table for the slot of the same name without the ending, which then runs
// once for each row. Both names have to change together, or the test loses its rows.
class TestCalculators : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test, so that code using the default locale sees Spanish conventions
    // whatever the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void age_data();
    void age();
    void dateAfterPeriod_data();
    void dateAfterPeriod();
    void dateAfterPeriodErrors_data();
    void dateAfterPeriodErrors();
    void dayOfYear_data();
    void dayOfYear();
    void dniLetter_data();
    void dniLetter();
    void iban_data();
    void iban();
    void workingDays_data();
    void workingDays();
    void workingDaysOutOfRange();
    void workingDaysLongCount();
    void easter_data();
    void easter();
    void taxNumberProblems_data();
    void taxNumberProblems();
    void taxNumbersAgreeWithStdnum();
    void bankCheckDigits_data();
    void bankCheckDigits();
    void socialSecurity_data();
    void socialSecurity();

    void windowControls();
    void windowMessages_data();
    void windowMessages();
};

// The difference of the years counts only once the birthday has come: 2009 - 1969 = 40, but on
// 06/09/2009 the birthday of 7 September is still a day away, hence 39.
void TestCalculators::age_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    QTest::newRow("day before birthday") << "07/09/1969" << d("06/09/2009") << "Tienes 39 años";
    QTest::newRow("on the birthday") << "07/09/1969" << d("07/09/2009") << "Tienes 40 años";
    // Day 30 is past day 7, yet August is before September. A comparison that looked at the day
    // without the month would wrongly give 40.
    QTest::newRow("earlier month, later day")
        << "07/09/1969" << d("30/08/2009") << "Tienes 39 años";
    // Someone born on 29 February turns a year older on 1 March in a common year, not on 28
    // February; this row and the next pin both sides of that change.
    QTest::newRow("leap birthday, 28 Feb") << "29/02/2000" << d("28/02/2001") << "Tienes 0 años";
    QTest::newRow("leap birthday, 1 Mar") << "29/02/2000" << d("01/03/2001") << "Tienes 1 años";
    // Bad dates come back as the answer itself and not as an exception, which is why age() needs
    // no errorOf().
    QTest::newRow("impossible date") << "31/02/2009" << d("07/09/2009") << badDateAge;
    QTest::newRow("not a date") << "ayer" << d("07/09/2009") << badDateAge;
    QTest::newRow("empty") << "" << d("07/09/2009") << badDateAge;
}

void TestCalculators::age()
{
    QFETCH(QString, birth);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    QCOMPARE(AgeCalculator::answer(birth, today), expected);
}

void TestCalculators::dateAfterPeriod_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("expected");
    // Years and months go first, then the days: November 2009 plus 100 years is November 2109,
    // month 11 + 33 = 44 is August three years on, in 2112, and day 5 + 2 is the 7th.
    QTest::newRow("100 y 33 m 2 d") << d("05/11/2009") << 100 << 33 << 2 << d("07/08/2112");
    QTest::newRow("two months back") << d("15/03/2010") << 0 << -2 << 0 << d("15/01/2010");
    // A day the target month lacks runs on into the next month instead of being cut to the month's
    // end, as QDate::addMonths() would do. 31 February 2010 is three days past the 28th, so 3
    // March; in 2012, with a 29th, it is 2 March.
    QTest::newRow("31 Jan + 1 month") << d("31/01/2010") << 0 << 1 << 0 << d("03/03/2010");
    QTest::newRow("31 Jan + 1 month, leap") << d("31/01/2012") << 0 << 1 << 0 << d("02/03/2012");
    QTest::newRow("to January of the next year")
        << d("10/12/2009") << 0 << 1 << 0 << d("10/01/2010");
    // Month 3 - 15 = -12. Month 0 is December 2009, so twelve months before it is December 2008:
    // the case where a plain remainder by 12 gives 0 rather than a month.
    QTest::newRow("back through years") << d("10/03/2010") << 0 << -15 << 0 << d("10/12/2008");
    // Years and months add up before the range or the date is settled: one year forward and 24
    // months back make one year back.
    QTest::newRow("multiple of 12 back") << d("10/01/2010") << 1 << -24 << 0 << d("10/01/2009");
    QTest::newRow("negative days over new year")
        << d("02/01/2010") << 0 << 0 << -3 << d("30/12/2009");
    QTest::newRow("nothing") << d("05/11/2009") << 0 << 0 << 0 << d("05/11/2009");
    // This row and the next land exactly on the first and the last day allowed; the error table
    // goes one day beyond each.
    QTest::newRow("last possible day") << d("01/12/9999") << 0 << 0 << 30 << d("31/12/9999");
    QTest::newRow("first possible day") << d("31/01/0001") << 0 << 0 << -30 << d("01/01/0001");
}

void TestCalculators::dateAfterPeriod()
{
    QFETCH(QDate, today);
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(int, days);
    QFETCH(QDate, expected);
    // The same row goes through the numeric function and then through the text version. A failure
    // in the second comparison alone points to the reading of the numbers or the wording, not to
    // the calendar arithmetic.
    QCOMPARE(DateAfterPeriod::after(today, years, months, days), expected);
    QCOMPARE(DateAfterPeriod::answer(QString::number(years), QString::number(months),
                                     QString::number(days), today),
             "Transcurrido ese tiempo, estaremos a: " + expected.toString("dd/MM/yyyy"));
}

void TestCalculators::dateAfterPeriodErrors_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("years");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("expected");
    // 2009 + 7991 = 10000, the first year refused. The next row stops at 9999 by years and crosses
    // over by months: November plus two is January 10000.
    QTest::newRow("year 10000") << d("05/11/2009") << "7991"
                                << "0"
                                << "0" << dateEncode;
    QTest::newRow("year 10000 by months") << d("05/11/2009") << "7990"
                                          << "2"
                                          << "0" << dateEncode;
    QTest::newRow("year 0") << d("05/11/2009") << "-2009"
                            << "0"
                            << "0" << dateEncode;
    // January of year 1 less one month would be December of year 0, which does not exist here,
    // although the years field itself is 0 and harmless.
    QTest::newRow("year 0 by months") << d("05/01/0001") << "0"
                                      << "-1"
                                      << "0" << dateEncode;
    // A valid 32-bit integer, but adding it to month 11 no longer fits in 32 bits. The row demands
    // the date error, not a date from a wrapped sum.
    QTest::newRow("largest month count") << d("05/11/2009") << "0"
                                         << "2147483647"
                                         << "0" << dateEncode;
    // The smallest 32-bit number must still be read as an integer; the refusal is about the date
    // it leads to, not about the text.
    QTest::newRow("smallest year count") << d("05/11/2009") << "-2147483648"
                                         << "0"
                                         << "0" << dateEncode;
    QTest::newRow("days past year 9999") << d("31/12/9999") << "0"
                                         << "0"
                                         << "1" << dateEncode;
    QTest::newRow("days before year 1") << d("01/01/0001") << "0"
                                        << "0"
                                        << "-1" << dateEncode;
    QTest::newRow("huge day count") << d("05/11/2009") << "0"
                                    << "0"
                                    << "2147483647" << dateEncode;
    QTest::newRow("years not a number") << d("05/11/2009") << "cien"
                                        << "0"
                                        << "0" << notInteger("cien");
    // A decimal comma is no integer even under the Spanish locale, and the message quotes the text
    // as typed.
    QTest::newRow("months decimal") << d("05/11/2009") << "1"
                                    << "1,5"
                                    << "0" << notInteger("1,5");
    QTest::newRow("days empty") << d("05/11/2009") << "1"
                                << "1"
                                << "" << notInteger("");
    // One more than the day count in "huge day count". That one is read and then fails as a date;
    // this one does not fit in 32 bits, so it already fails as a number.
    QTest::newRow("beyond 32 bits") << d("05/11/2009") << "0"
                                    << "0"
                                    << "2147483648" << notInteger("2147483648");
}

void TestCalculators::dateAfterPeriodErrors()
{
    QFETCH(QDate, today);
    QFETCH(QString, years);
    QFETCH(QString, months);
    QFETCH(QString, days);
    QFETCH(QString, expected);
    // The answer is dropped on purpose: if a row that should fail succeeded, errorOf() would
    // return an empty text and the comparison would show it.
    QCOMPARE(errorOf([&] { DateAfterPeriod::answer(years, months, days, today); }), expected);
}

void TestCalculators::dayOfYear_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    // January to August of a common year have 243 days, and 243 + 14 = 257.
    QTest::newRow("14 Sep 2007") << "14/09/2007"
                                 << "Día del año: 257";
    QTest::newRow("31 Dec of a leap year") << "31/12/2008"
                                           << "Día del año: 366";
    QTest::newRow("31 Dec of a common year") << "31/12/2009"
                                             << "Día del año: 365";
    QTest::newRow("1 Jan") << "01/01/2009"
                           << "Día del año: 1";
    // 31 + 29 = 60, the same number 1 March has in a common year.
    QTest::newRow("29 Feb") << "29/02/2008"
                            << "Día del año: 60";
    // 31 February is refused here, while DateAfterPeriod lets such a day run on into March: there
    // it arises from a sum, here it was typed.
    QTest::newRow("impossible date") << "31/02/2009" << badDateJulian;
    QTest::newRow("not a date") << "14-septiembre" << badDateJulian;
}

void TestCalculators::dayOfYear()
{
    QFETCH(QString, date);
    QFETCH(QString, expected);
    QCOMPARE(DayOfYear::answer(date), expected);
}

void TestCalculators::dniLetter_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    // The letter follows from the remainder by 23: 12345678 = 23 × 536768 + 14, and remainder 14
    // stands for Z. The rows for 0, 22 and 23 pin both ends of the letter table and its wrap back
    // to T.
    QTest::newRow("12345678") << "12345678"
                              << "La letra del DNI: Z";
    QTest::newRow("0") << "0"
                       << "La letra del DNI: T";
    QTest::newRow("23") << "23"
                        << "La letra del DNI: T";
    QTest::newRow("22") << "22"
                        << "La letra del DNI: E";
    QTest::newRow("1") << "1"
                       << "La letra del DNI: R";
    QTest::newRow("largest") << "99999999"
                             << "La letra del DNI: R";
    // Twelve characters, but eight digits once the zeros in front are dropped, so the limit of 8
    // is on the number's size and not on the length of the text.
    QTest::newRow("leading zeros") << "000012345678"
                                   << "La letra del DNI: Z";
    QTest::newRow("blanks inside") << "12 345 678"
                                   << "La letra del DNI: Z";
    // Refused in words instead of given a letter no DNI has.
    QTest::newRow("negative") << "-1"
                              << "Un DNI no puede ser negativo";
    // The sign alone is not what gets refused: minus zero is zero, and zero has a letter.
    QTest::newRow("minus zero") << "-0"
                                << "La letra del DNI: T";
    QTest::newRow("nine digits") << "123456789"
                                 << "Un DNI tiene como mucho 8 cifras";
    // Too large for 32 bits, yet the answer is about the number of digits and not the "not a valid
    // integer value" that DateAfterPeriod gives for the same text.
    QTest::newRow("beyond 32 bits") << "2147483648"
                                    << "Un DNI tiene como mucho 8 cifras";
    QTest::newRow("nine digits and a letter") << "123456789Z"
                                              << "Un DNI tiene como mucho 8 cifras";
    // Typed with the letter: the letter is checked.
    QTest::newRow("with its letter") << "12345678Z"
                                     << "La letra del DNI es correcta: Z";
    QTest::newRow("with a small letter") << "12345678z"
                                         << "La letra del DNI es correcta: Z";
    QTest::newRow("with a wrong letter") << "12345678A"
                                         << "La letra del DNI no es correcta: debería ser Z";
    // The first letter of a NIE counts as a digit, X as 0, Y as 1 and Z as 2. X1234567 is 1234567,
    // remainder 19, letter L; Y0000000 is 10000000, remainder 14, letter Z.
    QTest::newRow("NIE X") << "X1234567"
                           << "La letra del NIE: L";
    QTest::newRow("NIE Y, small letter, blanks") << " y0000000 "
                                                 << "La letra del NIE: Z";
    QTest::newRow("NIE Z") << "Z9999999"
                           << "La letra del NIE: H";
    // A NIE without exactly seven digits is not taken for one, and falls to the integer error with
    // the whole text quoted.
    QTest::newRow("NIE with six digits") << "X123456" << notInteger("X123456");
    QTest::newRow("NIE with a blank") << "z 1234567"
                                      << "La letra del NIE: R";
    QTest::newRow("NIE with its letter") << "X1234567L"
                                         << "La letra del NIE es correcta: L";
    QTest::newRow("NIE with a wrong letter") << "X 1234567 T"
                                             << "La letra del NIE no es correcta: debería ser L";
    QTest::newRow("two letters") << "12345678ZZ" << notInteger("12345678ZZ");
    QTest::newRow("other letter in front") << "W1234567" << notInteger("W1234567");
    QTest::newRow("empty") << "" << notInteger("");
}

void TestCalculators::dniLetter()
{
    QFETCH(QString, number);
    QFETCH(QString, expected);
    // DniLetter answers some refusals in words and raises others as ConvertError. Both end up in
    // one text, so a row does not say which way its message came.
    QString answer;
    const QString error = errorOf([&] { answer = DniLetter::answer(number); });
    QCOMPARE(error.isEmpty() ? answer : error, expected);
}

void TestCalculators::iban_data()
{
    QTest::addColumn<QString>("ccc");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const QString bad = QStringLiteral("IBAN incorrecto: ");
    // The account moves in front of the country and the check digits, letters become numbers (E is
    // 14, S is 28) and the check digits are 98 less the remainder by 97, which gives 91 here. The
    // answer is grouped in fours, whatever the grouping of the CCC typed.
    QTest::newRow("from CCC") << "2100 0418 45 0200051332"
                              << ""
                              << "IBAN: ES91 2100 0418 4502 0005 1332";
    // A check value of 6 has to be written as 06: without the zero the IBAN would be a character
    // short.
    QTest::newRow("from CCC, check digits below 10") << "00491500090000000004"
                                                     << ""
                                                     << "IBAN: ES06 0049 1500 0900 0000 0004";
    QTest::newRow("CCC with wrong control")
        << "21000418460200051332"
        << ""
        << "Los dígitos de control del CCC no son correctos: deberían ser 45";
    // This account is the one inside the IBAN of the row "Spanish control digits wrong". Its
    // second control digit is 3 and not 5, so both ways in must name 43.
    QTest::newRow("CCC of the Spanish IBAN below") << "2100 0418 45 0300051332"
                                                   << ""
                                                   << "Los dígitos de control del CCC no son "
                                                      "correctos: deberían ser 43";
    QTest::newRow("CCC short") << "2100041845020005133"
                               << ""
                               << "El CCC ha de tener 20 cifras: entidad, oficina, control y "
                                  "cuenta";
    // The position counts without blanks, starting at 1, and the letter is shown as a capital
    // although it was typed small.
    QTest::newRow("CCC with a letter") << "2100 0418 45 0200 0513 3o"
                                       << ""
                                       << "El CCC solo puede tener cifras, y el carácter 20 es "
                                          "«O»";
    QTest::newRow("Spain") << ""
                           << "ES91 2100 0418 4502 0005 1332"
                           << "IBAN correcto";
    QTest::newRow("Germany, small letters, no blanks") << ""
                                                       << "de89370400440532013000"
                                                       << "IBAN correcto";
    QTest::newRow("Malta, longest") << ""
                                    << "MT84 MALT 0110 0001 2345 MTLC AST0 01S"
                                    << "IBAN correcto";
    QTest::newRow("Norway, shortest") << ""
                                      << "NO93 8601 1117 947"
                                      << "IBAN correcto";
    // Changing one digit or swapping two neighbours alters the remainder by 97, so each of these
    // two slips has to be caught by the check digits.
    QTest::newRow("one digit changed")
        << ""
        << "ES91 2100 0418 4502 0005 1333" << bad + "los dígitos de control no cuadran";
    QTest::newRow("two digits swapped")
        << ""
        << "ES91 2100 0418 4502 0005 3132" << bad + "los dígitos de control no cuadran";
    // 01 leaves the same remainder as 98.
    QTest::newRow("check digits 01")
        << ""
        << "GB01 BARC 2071 4583 6083 87" << bad + "los dígitos de control no cuadran";
    // The mod-97 sum passes, the Spanish account's own rule does not.
    QTest::newRow("Spanish control digits wrong")
        << ""
        << "ES38 2100 0418 4503 0005 1332"
        << bad + "los dígitos de control de la cuenta española no son correctos: deberían ser 43";
    // Position 24 counts from the E of ES, over the whole IBAN without blanks; in the CCC row
    // above the same digit of the account is number 20.
    QTest::newRow("letter in a Spanish account")
        << ""
        << "ES64 2100 0418 4502 0005 133O"
        << bad + "la cuenta española solo puede tener cifras, y el carácter 24 es «O»";
    // The message gives the length found, 23, beside the length due for the country, so a lost
    // character shows at once.
    QTest::newRow("too short for Spain")
        << ""
        << "ES91 2100 0418 4502 0005 133" << bad + "en ES tiene 24 caracteres, y este tiene 23";
    QTest::newRow("not SEPA") << ""
                              << "US12 3456 7890" << bad + "US no es un país de la zona SEPA";
    QTest::newRow("dash") << ""
                          << "ES91-2100-0418-4502-0005-1332"
                          << bad + "solo puede tener letras y cifras";
    // É is a letter to Unicode but not one of A to Z, the only letters an IBAN may hold, so a
    // general "is it a letter" test would let it through.
    QTest::newRow("accented letter")
        << ""
        << "ÉS91 2100 0418 4502 0005 1332" << bad + "solo puede tener letras y cifras";
    QTest::newRow("empty") << ""
                           << ""
                           << bad + "ha de empezar por las dos letras del país y dos cifras de "
                                    "control";
    QTest::newRow("digits first") << ""
                                  << "9121 0004 1845 0200 0513 32ES"
                                  << bad + "ha de empezar por las dos letras del país y dos "
                                           "cifras de control";
}

void TestCalculators::iban()
{
    QFETCH(QString, ccc);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // A row fills ccc or typed, and an empty ccc sends it to checkAnswer(). The row named "empty"
    // therefore tests the IBAN check with empty text, and fromCccAnswer() gets no empty text from
    // this table.
    QCOMPARE(ccc.isEmpty() ? Iban::checkAnswer(typed) : Iban::fromCccAnswer(ccc), expected);
    // Whatever is made from a CCC passes the check.
    if (expected.startsWith(QLatin1String("IBAN: ")))
        QCOMPARE(Iban::checkAnswer(expected.mid(6)), QStringLiteral("IBAN correcto"));
}

void TestCalculators::workingDays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QStringList>("skipped");
    // The starting day is not counted: 21/12/2026 is a Monday, so the third working day is
    // Thursday the 24th.
    QTest::newRow("within a week") << d("21/12/2026") << 3 << d("24/12/2026") << QStringList{};
    QTest::newRow("over a weekend") << d("18/12/2026") << 1 << d("21/12/2026") << QStringList{};
    // 24 December is day 1, the 28th to the 31st are days 2 to 5, 4 and 5 January are 6 and 7, and
    // the 7th is day 8. Holidays falling on weekdays are listed as skipped; the weekends in
    // between are not.
    QTest::newRow("Christmas and New Year")
        << d("23/12/2026") << 8 << d("07/01/2027")
        << QStringList{"25/12/2026", "01/01/2027", "06/01/2027"};
    // 1 January 2028 falls on a weekend, so it costs no working day and is not listed: 31 December
    // is day 1 and Monday 3 January is day 2.
    QTest::newRow("holiday on a Sunday is no skip")
        << d("30/12/2027") << 2 << d("03/01/2028") << QStringList{};
    // Good Friday is the holiday that moves with Easter: Easter Sunday is 05/04/2026, so the 3rd
    // is skipped. The Thursday before and the Monday after both count as working days.
    QTest::newRow("Good Friday") << d("01/04/2026") << 2 << d("06/04/2026")
                                 << QStringList{"03/04/2026"};
    // A negative count walks back, and the skipped holidays come in the order met, the latest
    // first.
    QTest::newRow("backwards") << d("07/01/2027") << -3 << d("31/12/2026")
                               << QStringList{"06/01/2027", "01/01/2027"};
    // 26/12/2026 is a Saturday. With a count of zero the date stays where it is and is not moved
    // to a working day.
    QTest::newRow("zero") << d("26/12/2026") << 0 << d("26/12/2026") << QStringList{};
    // 6 December 2026 is a Sunday and goes unlisted; Monday the 7th is day 1, the 8th is skipped
    // and the 9th is day 2.
    QTest::newRow("December holidays")
        << d("04/12/2026") << 2 << d("09/12/2026") << QStringList{"08/12/2026"};
}

void TestCalculators::workingDays()
{
    QFETCH(QDate, from);
    QFETCH(int, count);
    QFETCH(QDate, expected);
    QFETCH(QStringList, skipped);
    const WorkingDays::Result result = WorkingDays::after(from, count);
    QCOMPARE(result.date, expected);
    // Dates alone are compared, in order. The holiday names are checked through the answer texts,
    // in workingDaysLongCount() and windowMessages().
    QStringList days;
    for (const WorkingDays::Holiday &holiday : result.skipped)
        days << holiday.date.toString("dd/MM/yyyy");
    QCOMPARE(days, skipped);
}

// Counting past the years 1 to 9999 stops with the date error, also for the largest count.
void TestCalculators::workingDaysOutOfRange()
{
    // From 02/01/0001 the only day before is 1 January, a holiday, so one step back has to leave
    // year 1. The smallest int has no positive counterpart, so code that simply negated the count
    // would overflow there.
    const QList<std::pair<QDate, int>> cases{{d("31/12/9999"), 1},
                                             {d("02/01/0001"), -1},
                                             {d("21/12/2026"), std::numeric_limits<int>::max()},
                                             {d("21/12/2026"), std::numeric_limits<int>::min()}};
    for (const auto &[from, count] : cases)
        QCOMPARE(errorOf([&] { WorkingDays::after(from, count); }), dateEncode);
}

// A count of thousands of years names the first holidays and counts the rest, quickly.
void TestCalculators::workingDaysLongCount()
{
    // The limit of two seconds is on elapsed time and covers the one call to answer().
    QElapsedTimer timer;
    timer.start();
    // With roughly 254 working days a year, 1500000 of them take some 5900 years, so the count
    // starting in 2027 ends well before 9999 and raises no date error.
    const QString text = WorkingDays::answer(QStringLiteral("1500000"), d("04/01/2027"));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QVERIFY(lines[0].startsWith(QStringLiteral("Tras 1500000 días hábiles, estaremos a: ")));
    QCOMPARE(lines[1], QStringLiteral("Festivos nacionales saltados:"));
    QCOMPARE(lines[2], QStringLiteral("06/01/2027 Epifanía del Señor"));
    // The sentence with the date and the heading make two lines, then comes one line for each
    // listed holiday and a last one for the rest.
    QCOMPARE(lines.size(), 2 + WorkingDays::ListedHolidays + 1);
    const WorkingDays::Result result = WorkingDays::after(d("04/01/2027"), 1500000);
    QCOMPARE(result.skipped.size(), WorkingDays::ListedHolidays);
    // skippedCount counts every holiday passed, while result.skipped stops at ListedHolidays. The
    // 10 taken off here is that same limit written as a number, so the two have to change
    // together.
    QCOMPARE(lines.last(), QStringLiteral("… y %1 más").arg(result.skippedCount - 10));
    // About seven holidays a year fall on weekdays, which over some 5900 years makes more than
    // 40000. A total cut off at the listed ones would fail here.
    QVERIFY(result.skippedCount > 40000);
}

void TestCalculators::easter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("sunday");
    // The rows for 2285 and 2038 hold the two ends of the range, 22 March and 25 April, where a
    // slip in the calculation's special cases shows; 1583 is the first full year of the Gregorian
    // calendar.
    QTest::newRow("2026") << 2026 << d("05/04/2026");
    QTest::newRow("earliest, 2285") << 2285 << d("22/03/2285");
    QTest::newRow("latest, 2038") << 2038 << d("25/04/2038");
    QTest::newRow("2000") << 2000 << d("23/04/2000");
    QTest::newRow("1583") << 1583 << d("10/04/1583");
}

void TestCalculators::easter()
{
    QFETCH(int, year);
    QFETCH(QDate, sunday);
    QCOMPARE(WorkingDays::easterSunday(year), sunday);
}

void TestCalculators::taxNumberProblems_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("problem");
    QTest::newRow("DNI") << "12345678Z"
                         << "";
    // Points, dashes and small letters are dropped or raised before the check, so they cost
    // nothing towards the nine characters.
    QTest::newRow("DNI with points and dash") << "12.345.678-z"
                                              << "";
    QTest::newRow("DNI, wrong letter") << "12345678A"
                                       << "letra de control incorrecta: debería ser Z";
    // Nine digits have the right length, so the complaint is about the last character. The letter
    // named is computed from the first eight, 12345678, hence Z.
    QTest::newRow("DNI without its letter") << "123456789"
                                            << "ha de acabar en la letra de control: debería ser "
                                               "Z";
    QTest::newRow("NIE") << "Y1234567X"
                         << "";
    // For K the letter comes from the seven digits alone: 1234567 leaves 19 by 23, which is L, as
    // for the NIE X1234567.
    QTest::newRow("K, under fourteen") << "K1234567L"
                                       << "";
    // For 5881850 the 1st, 3rd, 5th and 7th digits are doubled and their digits added (1 + 7 + 7 +
    // 0 = 15), the others added as they are (8 + 1 + 5 = 14). The total 29 lacks 1 to the next
    // ten, so the control is 1, or A as a letter.
    QTest::newRow("CIF with its digit") << "A58818501"
                                        << "";
    // The digits 2826000 add up to 22 in the same way, 8 short of 30, and H is the eighth letter.
    QTest::newRow("CIF with its letter") << "Q2826000H"
                                         << "";
    QTest::newRow("CIF, wrong control") << "A58818502"
                                        << "carácter de control incorrecto: debería ser 1 o A";
    // The country prefix of a VAT number is taken off first, or the text would have eleven
    // characters and fail on its length.
    QTest::newRow("VAT number") << "ESA58818501"
                                << "";
    QTest::newRow("short") << "1234567Z"
                           << "ha de tener 9 caracteres y tiene 8";
    QTest::newRow("letter inside") << "1234A678Z"
                                   << "entre el primer carácter y el último solo puede haber "
                                      "cifras";
    QTest::newRow("no such first letter")
        << "I1234567A"
        << "ha de empezar por una cifra (NIF), por X, Y o Z (NIE) "
           "o por la letra de un CIF";
    QTest::newRow("other character") << "12345678Ñ"
                                     << "solo puede tener letras y cifras";
}

void TestCalculators::taxNumberProblems()
{
    QFETCH(QString, number);
    QFETCH(QString, problem);
    QCOMPARE(TaxNumber::problem(number), problem);
}

// Thousands of numbers of every kind, right and wrong, judged as python-stdnum's es.nif judges
// them; a wrong control names the one stdnum computes.
void TestCalculators::taxNumbersAgreeWithStdnum()
{
    QStringList numbers;
    // The seed is fixed, so every run judges the same numbers and a failure can be repeated.
    quint32 seed = 20270104;
    const auto next = [&seed](int below) {
        // The product is meant to wrap at 32 bits, which unsigned arithmetic defines. The lowest 8
        // bits are then dropped, because in a generator of this kind they repeat after few steps.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(below));
    };
    // Built as text digit by digit, so zeros in front survive and the length is exactly the count
    // asked for, including an empty text for 0.
    const auto digits = [&](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + next(10));
        return text;
    };
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Each round adds eight numbers: a DNI with a random and with a computed letter, a NIE, one
    // with K, L or M, a CIF with a digit and with a letter, one with any first letter, and one of
    // a random length. 300 rounds make 2400.
    for (int i = 0; i < 300; ++i) {
        const QString body = digits(8);
        numbers << body + letters[next(26)] << body + TaxNumber::dniLetter(body.toLongLong());
        const QString nie = QString(QStringLiteral("XYZ")[next(3)]) + digits(7);
        numbers << nie + letters[next(26)];
        const QString special = QString(QStringLiteral("KLM")[next(3)]) + digits(7);
        numbers << special + letters[next(26)];
        const QString cif = QString(QStringLiteral("ABCDEFGHJNPQRSUVW")[next(17)]) + digits(7);
        // The ten control letters stand for 0 to 9 in this order, J for 0 and A for 1, so a random
        // one is right about one time in ten where the CIF's kind takes a letter.
        numbers << cif + QChar(u'0' + next(10)) << cif + QStringLiteral("JABCDEFGHI")[next(10)];
        numbers << QString(letters[next(26)]) + digits(7) + letters[next(26)];
        // 0 to 10 digits and a letter give lengths from 1 to 11, so mostly wrong lengths, with the
        // right one now and then.
        numbers << digits(next(11)) + letters[next(26)];
    }
    // The right control of some of each, so that both answers are met often.
    for (const QString &cif : {QStringLiteral("A5881850"), QStringLiteral("B1234567"),
                               QStringLiteral("P2800000"), QStringLiteral("X1234567")}) {
        // 36 endings on each of four stems give 144 numbers, so no possible control of these stems
        // is left to chance.
        for (const QChar control : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            numbers << cif + control;
    }
    // Prefix, dashes, blanks and nearly empty texts try the clean-up on both sides. With these six
    // the list holds 2400 + 144 + 6 = 2550 numbers.
    numbers << "ES12345678Z"
            << "es-12345678-z"
            << "12345678 Z"
            << "1234A678Z"
            << ""
            << "Z";

    QProcess python;
    // One process judges the whole list: a number on each input line, and for each a line with 1
    // or 0, a blank and the control stdnum computes. The hint stays empty where the number has no
    // usable shape, and an error while computing it does not stop the run.
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys\n"
             "from stdnum.es import nif, dni, nie, cif\n"
             "for line in sys.stdin.read().split('\\n'):\n"
             "    n = nif.compact(line)\n"
             "    hint = ''\n"
             "    try:\n"
             "        if len(n) == 9 and n[1:8].isdigit():\n"
             "            if n[0].isdigit(): hint = dni.calc_check_digit(n[:8])\n"
             "            elif n[0] in 'KLM': hint = dni.calc_check_digit(n[1:8])\n"
             "            elif n[0] in 'XYZ': hint = nie.calc_check_digit(n[:8])\n"
             "            elif n[0] in 'ABCDEFGHJNPQRSUVW': hint = cif.calc_check_digits(n[:8])\n"
             "    except Exception: pass\n"
             "    print('%d %s' % (nif.is_valid(line), hint))\n")});
    // A machine without python3 fails this test rather than skipping it, and the message names
    // what is needed.
    QVERIFY2(python.waitForStarted(10000), "python3 with python3-stdnum checks the numbers");
    python.write(numbers.join(QLatin1Char('\n')).toUtf8());
    // The script reads until the end of its input, so it prints nothing before this side is
    // closed; without this line waitForFinished() would run into its limit.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(60000));
    // A missing stdnum module ends the script with a non-zero code, and its error output goes into
    // the failure message.
    QVERIFY2(python.exitCode() == 0, qPrintable("python3-stdnum is needed: " +
                                                QString::fromUtf8(python.readAllStandardError())));
    // An answer line is not empty even for an empty number, as it holds at least the digit and the
    // blank. Skipping empty parts therefore removes just the piece after the last line break.
    const QStringList answers = QString::fromUtf8(python.readAllStandardOutput())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Numbers and answers are matched by position below, so a lost or extra line has to stop the
    // test here.
    QCOMPARE(answers.size(), numbers.size());
    int valid = 0;
    for (int i = 0; i < numbers.size(); ++i) {
        const bool stdnumValid = answers[i].startsWith(QLatin1Char('1'));
        // Skips the validity digit and the blank after it.
        const QString hint = answers[i].mid(2);
        const QString problem = TaxNumber::problem(numbers[i]);
        QVERIFY2(problem.isEmpty() == stdnumValid,
                 qPrintable(numbers[i] + QStringLiteral(": ") +
                            (problem.isEmpty() ? QStringLiteral("valid") : problem)));
        valid += stdnumValid;
        // Problems of length or of unexpected characters name no control, so there is nothing to
        // compare; the hint matters where the message speaks of the control.
        if (!stdnumValid && problem.contains(QStringLiteral("control"))) {
            // For a CIF the hint holds the digit and the letter together: "1A" becomes "1 o A",
            // the wording TaxNumber uses. The other kinds have one letter, taken as it is.
            const QString expected =
                hint.size() == 2 ? hint.left(1) + QStringLiteral(" o ") + hint.right(1) : hint;
            QVERIFY2(problem.endsWith(QStringLiteral("debería ser ") + expected),
                     qPrintable(numbers[i] + ": " + problem + " / " + hint));
        }
    }
    // Guards the mixture itself: 300 numbers are built with their proper letter, so more than that
    // must be valid, and more than 300 must be invalid. Otherwise agreement could come from a list
    // that is nearly all one answer.
    QVERIFY2(valid > 300 && valid < numbers.size() - 300, qPrintable(QString::number(valid)));
}

void TestCalculators::bankCheckDigits_data()
{
    QTest::addColumn<QString>("entityOffice");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("expected");
    // The weighted sum of 12345678 is 231, a multiple of 11, so the first digit is 0; that of the
    // account is 280, remainder 5, so the second is 11 - 5 = 6. The pair is shown as a number,
    // which drops the zero in front.
    QTest::newRow("0 and 6 show as 6") << "12345678"
                                       << "1234567890"
                                       << "El dígito de control es el: 6";
    QTest::newRow("both digits") << "21000418"
                                 << "0200051332"
                                 << "El dígito de control es el: 45";
    // All sums are 0, and 11 - 0 = 11 has no single digit, so 0 stands in. Both digits are 0 and
    // are shown as one.
    QTest::newRow("11 maps to 0") << "00000000"
                                  << "0000000000"
                                  << "El dígito de control es el: 0";
    // 2 × 6 = 12 leaves 1, and 11 - 1 = 10 is written as 1. For the account 3 × 6 = 18 leaves 7,
    // which gives 4; together 14.
    QTest::newRow("10 maps to 1") << "00000002"
                                  << "0000000003"
                                  << "El dígito de control es el: 14";
    // Eight characters of the first box and ten of the second are used; what follows them is not
    // even checked for being a digit.
    QTest::newRow("extra characters ignored") << "12345678-xx"
                                              << "1234567890 x"
                                              << "El dígito de control es el: 6";
    // The message quotes one character and not the whole box, since the digits are converted one
    // at a time. Past the end of a short text that piece is empty, as the two last rows show.
    QTest::newRow("letter in entity") << "1234567a"
                                      << "1234567890" << notInteger("a");
    QTest::newRow("blank in account") << "12345678"
                                      << "12345 7890" << notInteger(" ");
    QTest::newRow("short entity") << "1234567"
                                  << "1234567890" << notInteger("");
    QTest::newRow("short account") << "12345678"
                                   << "123456789" << notInteger("");
}

void TestCalculators::bankCheckDigits()
{
    QFETCH(QString, entityOffice);
    QFETCH(QString, account);
    QFETCH(QString, expected);
    QString answer;
    const QString error = errorOf([&] { answer = BankCheckDigits::answer(entityOffice, account); });
    QCOMPARE(error.isEmpty() ? answer : error, expected);
}

void TestCalculators::socialSecurity_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    // The control is the remainder by 97 of the digits before it: 281234567 = 97 × 2899325 + 42.
    QTest::newRow("11 digits, valid") << "28/1234567/42" << true;
    // 2812345678 is more than a signed 32-bit integer holds, so the remainder (40) comes out right
    // only with wider arithmetic.
    QTest::newRow("12 digits beyond 32 bits, valid") << "28/12345678/40" << true;
    QTest::newRow("11 digits, wrong control") << "28/1234567/40" << false;
    // 28123456 does leave 52 by 97, so this row is refused for its length alone; the same goes for
    // the 13 digits below, with remainder 21.
    QTest::newRow("10 digits passing the check") << "28/123456/52" << false;
    QTest::newRow("13 digits passing the check") << "28/123456789/21" << false;
    // Whatever is not a digit is dropped, the final x too, which leaves the eleven digits of the
    // first row.
    QTest::newRow("grouping ignored") << " 2812 34 5674 2x" << true;
    QTest::newRow("empty") << "" << false;
}

void TestCalculators::socialSecurity()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(SocialSecurityNumber::answer(number), valid ? "Válido" : "No Válido");
}

void TestCalculators::windowControls()
{
    FakeToolHost host;
    const FixedClock clock(d("05/11/2009"));
    Tcalculo window(host, clock);
    QCOMPARE(window.objectName(), "Tcalculo");
    QCOMPARE(window.windowTitle(), "Numerix 1.2");
    QVERIFY(window.isWindow());
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.findChild<QLabel *>("Label14")->text(), "05/11/2009");
    QCOMPARE(window.findChild<QLabel *>("Label1")->text(), "Korvanix");

    // Tab goes through every box in reading order, box after box.
    window.show();
    // Keyboard focus is given to an active window only, so the Tab presses below have to wait for
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QLineEdit *>("edadd")->setFocus();
    QStringList reached{"edadd"};
    // Buttons also take the focus, so more than one Tab can be needed to get from box to box. The
    // limit of 40 ends the loop when the chain misses a box, and the comparison after it then
    // shows how far it came.
    for (int i = 0; i < 40 && reached.size() < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            reached << edit->objectName();
    }
    QCOMPARE(reached, QStringList({"edadd", "carcel1", "carcel2", "carcel3", "habiles", "FlatEdit4",
                                   "dni", "banco1", "banco2", "FlatEdit1", "ccc", "iban"}));
    const QStringList faults = ScreenReaderWalk::faults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // The caption names the DNI; the hint and the description say a NIE works too.
    auto *dni = window.findChild<QLineEdit *>("dni");
    QCOMPARE(dni->accessibleName(), "DNI o NIE");
    QVERIFY(dni->accessibleDescription().contains("NIE"));
    QVERIFY(dni->toolTip().contains("NIE"));
    // Expects the box to lie directly in its group box; with another widget in between the cast
    // would give null.
    QVERIFY(qobject_cast<QGroupBox *>(dni->parentWidget())->toolTip().contains("NIE"));

    // A screen reader reads a label's text and says a box's caption with it.
    for (const QLabel *label : window.findChildren<QLabel *>())
        QVERIFY2(label->accessibleName().isEmpty(), qPrintable(label->objectName()));
    // Object names of the boxes beside the caption a screen reader has to say for each; the DNI
    // box is checked apart above, as its spoken name differs from its caption.
    const QList<std::pair<const char *, const char *>> captions{
        {"carcel1", "Años"},  {"carcel2", "Meses"},
        {"carcel3", "Días"},  {"banco1", "Entidad/oficina"},
        {"banco2", "Cuenta"}, {"habiles", "Días hábiles"},
        {"ccc", "CCC"},       {"iban", "IBAN"}};
    for (const auto &[name, caption] : captions) {
        auto *edit = window.findChild<QLineEdit *>(name);
        QCOMPARE(edit->accessibleName(), caption);
        const QList<QLabel *> labels = window.findChildren<QLabel *>();
        // The spoken name is not enough: some label must also be tied to the box as its buddy,
        // which links the visible caption to it.
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [edit](const QLabel *label) { return label->buddy() == edit; }));
    }
}

void TestCalculators::windowMessages_data()
{
    // An empty edit name clicks the button on the initial texts.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    // The button is pressed with the texts the window opens with, so these rows also pin those
    // initial texts; changing a sample value in the window changes the answer expected here.
    QTest::newRow("age") << ""
                         << ""
                         << "SpeedButton7"
                         << "Tienes 40 años";
    // A bad date is a plain message, while the ConvertError rows below carry "Error:", a carriage
    // return and the name of the error type in front.
    QTest::newRow("age, bad date") << "edadd"
                                   << "31/02/2009"
                                   << "SpeedButton7" << badDateAge;
    QTest::newRow("period") << ""
                            << ""
                            << "SpeedButton6"
                            << "Transcurrido ese tiempo, estaremos a: 07/08/2112";
    QTest::newRow("period, bad months")
        << "carcel2"
        << "x"
        << "SpeedButton6"
        << "Error:\r(ConvertError) 'x' is not a valid integer value";
    // 2009 + 9000 is past 9999 whatever the months and days boxes hold.
    QTest::newRow("period, out of range") << "carcel1"
                                          << "9000"
                                          << "SpeedButton6"
                                          << "Error:\r(ConvertError) " + dateEncode;
    QTest::newRow("julian") << ""
                            << ""
                            << "SpeedButton3"
                            << "Día del año: 257";
    QTest::newRow("julian, bad date") << "FlatEdit4"
                                      << "31/02/2009"
                                      << "SpeedButton3" << badDateJulian;
    QTest::newRow("julian help") << ""
                                 << ""
                                 << "SpeedButton4"
                                 << "La fecha juliana corresponde al número de día del año";
    QTest::newRow("dni") << ""
                         << ""
                         << "SpeedButton2"
                         << "La letra del DNI: Z";
    QTest::newRow("dni, not a number")
        << "dni"
        << "1a2"
        << "SpeedButton2"
        << "Error:\r(ConvertError) '1a2' is not a valid integer value";
    QTest::newRow("bank") << ""
                          << ""
                          << "SpeedButton5"
                          << "El dígito de control es el: 6";
    QTest::newRow("bank, short") << "banco2"
                                 << "123"
                                 << "SpeedButton5"
                                 << "Error:\r(ConvertError) '' is not a valid integer value";
    // From Thursday 05/11/2009, 4 December is day 21, the 24th day 34, the 31st day 38 and 5
    // January day 40. 6 December was a Sunday in 2009 and is therefore not listed.
    QTest::newRow("working days") << "habiles"
                                  << "40"
                                  << "SpeedButton9"
                                  << "Tras 40 días hábiles, estaremos a: 05/01/2010\r\n"
                                     "Festivos nacionales saltados:\r\n"
                                     "08/12/2009 Inmaculada Concepción\r\n"
                                     "25/12/2009 Natividad del Señor\r\n"
                                     "01/01/2010 Año Nuevo";
    // One day takes the singular "día hábil", and with no holiday skipped the heading and its list
    // are left out.
    QTest::newRow("one working day") << "habiles"
                                     << "1"
                                     << "SpeedButton9"
                                     << "Tras 1 día hábil, estaremos a: 06/11/2009";
    QTest::newRow("working days, not a number")
        << "habiles"
        << "diez"
        << "SpeedButton9"
        << "Error:\r(ConvertError) 'diez' is not a valid integer value";
    QTest::newRow("IBAN from CCC") << ""
                                   << ""
                                   << "SpeedButton10"
                                   << "IBAN: ES91 2100 0418 4502 0005 1332";
    QTest::newRow("IBAN check") << "iban"
                                << "ES91 2100 0418 4502 0005 1332"
                                << "SpeedButton11"
                                << "IBAN correcto";
    QTest::newRow("social security") << ""
                                     << ""
                                     << "SpeedButton8"
                                     << "Válido";
    QTest::newRow("social security, 10 digits") << "FlatEdit1"
                                                << "2812345670"
                                                << "SpeedButton8"
                                                << "No Válido";
}

void TestCalculators::windowMessages()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    // Created before the window, so that it is in place to record the messages when the button is
    // pressed.
    ScriptedPrompter prompter;
    FakeToolHost host;
    const FixedClock clock(d("05/11/2009"));
    Tcalculo window(host, clock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One box at most is changed; the others keep their initial texts, and the expected answers
    // count on those.
    if (!edit.isEmpty())
        window.findChild<QLineEdit *>(edit)->setText(text);
    QPushButton *pushed = window.findChild<QPushButton *>(button);
    // findChild() gives null for a name no button has, so a mistyped row fails here and not in the
    // click.
    QVERIFY(pushed);
    QTest::mouseClick(pushed, Qt::LeftButton);
    // The whole list is compared, so a second message, or none at all, fails just as a wrong text
    // does.
    QCOMPARE(prompter.messages, QStringList{expected});
}

// Supplies main() with the application object the window tests need. The class with Q_OBJECT is
// declared in a .cpp, so the moc output has to be included below it.
QTEST_MAIN(TestCalculators)
#include "tst_calculators.moc"
