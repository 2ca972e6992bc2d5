/*
 * Checks IBANs, builds Spanish ones from a 20-digit CCC and words the result in Spanish. Both
 * directions first normalise the text with compact(), then share mod97() for the IBAN's check
 * digits and cccProblem() for the account's own. Problems travel as sentences, an empty string
 * meaning none, and the two answer functions turn them into the final text.
 */
#include "calculators/Iban.h"

#include "calculators/BankCheckDigits.h"

#include <QHash>

namespace Iban {

namespace {

// The countries of the single euro payments area that have IBANs of their own, with the length.
const QHash<QString, int> &lengths()
{
    static const QHash<QString, int> table{
        {QStringLiteral("AD"), 24}, {QStringLiteral("AT"), 20}, {QStringLiteral("BE"), 16},
        {QStringLiteral("BG"), 22}, {QStringLiteral("CH"), 21}, {QStringLiteral("CY"), 28},
        {QStringLiteral("CZ"), 24}, {QStringLiteral("DE"), 22}, {QStringLiteral("DK"), 18},
        {QStringLiteral("EE"), 20}, {QStringLiteral("ES"), 24}, {QStringLiteral("FI"), 18},
        {QStringLiteral("FR"), 27}, {QStringLiteral("GB"), 22}, {QStringLiteral("GI"), 23},
        {QStringLiteral("GR"), 27}, {QStringLiteral("HR"), 21}, {QStringLiteral("HU"), 28},
        {QStringLiteral("IE"), 22}, {QStringLiteral("IS"), 26}, {QStringLiteral("IT"), 27},
        {QStringLiteral("LI"), 21}, {QStringLiteral("LT"), 20}, {QStringLiteral("LU"), 20},
        {QStringLiteral("LV"), 21}, {QStringLiteral("MC"), 27}, {QStringLiteral("MT"), 31},
        {QStringLiteral("NL"), 18}, {QStringLiteral("NO"), 15}, {QStringLiteral("PL"), 28},
        {QStringLiteral("PT"), 25}, {QStringLiteral("RO"), 24}, {QStringLiteral("SE"), 24},
        {QStringLiteral("SI"), 19}, {QStringLiteral("SK"), 24}, {QStringLiteral("SM"), 27},
        {QStringLiteral("VA"), 22},
    };
    return table;
}

// Entity 4, office 4, control 2 and account 10; with "ES" and two check digits this makes the 24
// characters listed for Spain.
constexpr int CccLength = 20;

// ASCII only, unlike QChar::isDigit(), which accepts digits of other scripts that mod97() could
// not convert by subtracting '0'.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// The remainder by 97 of the number the text stands for, letters counting 10 (A) to 35 (Z).
int mod97(const QString &text)
{
    // Reducing at each step keeps the value below 97 * 100, so a long text cannot overflow. A
    // letter adds two decimal places: "ES" is 14, then 14 * 100 + 28 = 1428, which leaves 70. The
    // text must hold only digits and capitals A to Z, since whatever is not a digit is taken as a
    // letter.
    int remainder = 0;
    for (const QChar c : text) {
        if (isDigit(c))
            remainder = (remainder * 10 + (c.unicode() - '0')) % 97;
        else
            remainder = (remainder * 100 + (c.unicode() - 'A' + 10)) % 97;
    }
    return remainder;
}

QString twoDigits(int number)
{
    // Keeps the leading zero that an int loses: 6 gives "06".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// What is wrong with a Spanish account of 20 characters, empty when nothing: its characters,
// then its own control digits. `subject` and `ofIt` name it in the sentence ("el CCC", "del
// CCC"); `before` is how many characters of the text come before it.
QString cccProblem(const QString &digits, const QString &subject, const QString &ofIt,
                   qsizetype before)
{
    // Runs before the control digits are computed, because BankCheckDigits throws on a character
    // that is not a digit. Positions are counted from 1 in the compacted text: with `before` 4,
    // the first account character is number 5.
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (!isDigit(digits[i]))
            return QStringLiteral("%1 solo puede tener cifras, y el carácter %2 es «%3»")
                .arg(subject)
                .arg(before + i + 1)
                .arg(digits[i]);
    }
    // Characters 0 to 7 are entity and office, 8 and 9 the control digits, 10 to 19 the account
    // number.
    const int expected = BankCheckDigits::checkDigits(digits.left(8), digits.right(10));
    // Compared as numbers, since checkDigits() returns 6 for "06".
    if (digits.mid(8, 2).toInt() != expected)
        return QStringLiteral("los dígitos de control %1 no son correctos: deberían ser %2")
            .arg(ofIt, twoDigits(expected));
    return QString();
}

} // namespace

// Upper-casing here is what lets isCapital() and mod97() deal with capitals alone.
QString compact(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c.toUpper();
    }
    return result;
}

int checkDigits(const QString &country, const QString &bban)
{
    // The country goes behind the account with 00 where the check digits will stand. The remainder
    // is 0 to 96, so the result is always 2 to 98. Both texts must already be compacted.
    return 98 - mod97(bban + country + QStringLiteral("00"));
}

QString problem(const QString &text)
{
    const QString iban = compact(text);
    // The order of the tests matters: mod97() relies on this one, and the country lookup on the
    // next.
    for (const QChar c : iban) {
        if (!isDigit(c) && !isCapital(c))
            return QStringLiteral("solo puede tener letras y cifras");
    }
    // The size is tested first so that the four index accesses stay within the text.
    if (iban.size() < 4 || !isCapital(iban[0]) || !isCapital(iban[1]) || !isDigit(iban[2]) ||
        !isDigit(iban[3]))
        return QStringLiteral("ha de empezar por las dos letras del país y dos cifras de control");
    const QString country = iban.left(2);
    const auto length = lengths().constFind(country);
    if (length == lengths().constEnd())
        return QStringLiteral("%1 no es un país de la zona SEPA").arg(country);
    if (iban.size() != *length)
        return QStringLiteral("en %1 tiene %2 caracteres, y este tiene %3")
            .arg(country)
            .arg(*length)
            .arg(iban.size());
    // 00, 01 and 99 are never given: 01 and 98 would both pass the remainder test.
    const int check = iban.mid(2, 2).toInt();
    // Moving the first four characters to the end repeats the layout of checkDigits(). With
    // remainder r for 00, the right digits add 98 - r, and 98 leaves 1 when divided by 97.
    if (check < 2 || check > 98 || mod97(iban.mid(4) + iban.left(4)) != 1)
        return QStringLiteral("los dígitos de control no cuadran");
    // A Spanish IBAN holds a whole CCC, whose own rule a bank checks too.
    if (country == QLatin1String("ES"))
        return cccProblem(iban.mid(4), QStringLiteral("la cuenta española"),
                          QStringLiteral("de la cuenta española"), 4);
    return QString();
}

QString grouped(const QString &iban)
{
    QString result;
    // The last group may be shorter: 22 characters give five groups of four and one of two.
    for (qsizetype i = 0; i < iban.size(); i += 4) {
        if (i > 0)
            result += QLatin1Char(' ');
        result += iban.mid(i, 4);
    }
    return result;
}

QString fromCccAnswer(const QString &ccc)
{
    const QString digits = compact(ccc);
    // cccProblem() cuts the text at fixed places, so the length has to be right beforehand.
    if (digits.size() != CccLength)
        return QStringLiteral("El CCC ha de tener 20 cifras: entidad, oficina, control y cuenta");
    // The sentence starts in lower case to follow "IBAN incorrecto: " in checkAnswer(); here it
    // stands alone, so its first letter is capitalised.
    if (const QString wrong =
            cccProblem(digits, QStringLiteral("el CCC"), QStringLiteral("del CCC"), 0);
        !wrong.isEmpty())
        return wrong.left(1).toUpper() + wrong.mid(1);
    const QString country = QStringLiteral("ES");
    return QStringLiteral("IBAN: ") +
           grouped(country + twoDigits(checkDigits(country, digits)) + digits);
}

QString checkAnswer(const QString &text)
{
    const QString reason = problem(text);
    return reason.isEmpty() ? QStringLiteral("IBAN correcto")
                            : QStringLiteral("IBAN incorrecto: ") + reason;
}

} // namespace Iban
