/*
 * Spells whole numbers in Spanish and builds the sentence for a total from them. number() splits
 * off the millions, belowMillion the thousands and belowThousand the hundreds, down to the tables
 * in belowHundred; each level joins its parts with spaces. The gender travels down with the
 * number, because the units and the hundreds agree with the noun. Zero is spelled only by
 * number(): the levels below are called for parts that are not zero.
 */
#include "invoice/AmountInWords.h"

#include "invoice/Money.h"

#include <QStringList>

#include <array>

namespace AmountInWords {

namespace {

// Indexed by the number itself. Entries 1 and 21 are the short masculine forms used before a noun;
// belowHundred replaces them for a feminine one.
const std::array<const char *, 30> Small{
    "cero",         "un",          "dos",        "tres",        "cuatro",     "cinco",
    "seis",         "siete",       "ocho",       "nueve",       "diez",       "once",
    "doce",         "trece",       "catorce",    "quince",      "dieciséis",  "diecisiete",
    "dieciocho",    "diecinueve",  "veinte",     "veintiún",    "veintidós",  "veintitrés",
    "veinticuatro", "veinticinco", "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
// Indexed by the tens digit. The first three are empty because numbers below 30 come from Small.
const std::array<const char *, 10> Tens{"",          "",        "",        "treinta", "cuarenta",
                                        "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
// Hundreds without their ending, which agrees with the noun.
const std::array<const char *, 10> Hundreds{
    "",         "",          "doscient",  "trescient", "cuatrocient",
    "quinient", "seiscient", "setecient", "ochocient", "novecient"};

// The tables hold accented words as UTF-8 bytes; read as Latin-1, "dieciséis" would come out
// garbled.
QString word(const char *text)
{
    return QString::fromUtf8(text);
}

// For 1 to 99. From 30 on it calls itself once for the units, so 31 in the feminine gives
// "treinta" + " y " + "una".
QString belowHundred(int n, Gender gender)
{
    const bool feminine = gender == Gender::Feminine;
    if (n == 1)
        return feminine ? QStringLiteral("una") : QStringLiteral("un");
    if (n == 21)
        return feminine ? QStringLiteral("veintiuna") : word(Small[21]);
    if (n < 30)
        return word(Small[n]);
    QString text = word(Tens[n / 10]);
    if (n % 10 != 0)
        text += QStringLiteral(" y ") + belowHundred(n % 10, gender);
    return text;
}

QString belowThousand(int n, Gender gender)
{
    // Only an exact 100 is "cien", also before "mil"; 101 goes on to "ciento un".
    if (n == 100)
        return QStringLiteral("cien");
    QStringList parts;
    if (n >= 200)
        parts << word(Hundreds[n / 100]) +
                     (gender == Gender::Feminine ? QStringLiteral("as") : QStringLiteral("os"));
    else if (n > 100)
        parts << QStringLiteral("ciento");
    if (n % 100 != 0)
        parts << belowHundred(n % 100, gender);
    return parts.join(QLatin1Char(' '));
}

// One thousand is "mil" without a number before it, and larger counts take the gender too: 200000
// in the feminine is "doscientas mil".
QString belowMillion(int n, Gender gender)
{
    QStringList parts;
    const int thousands = n / 1000;
    if (thousands == 1)
        parts << QStringLiteral("mil");
    else if (thousands > 1)
        parts << belowThousand(thousands, gender) + QStringLiteral(" mil");
    if (n % 1000 != 0)
        parts << belowThousand(n % 1000, gender);
    return parts.join(QLatin1Char(' '));
}

// currencyOf fills this by position, so the order of the fields matters.
struct Currency
{
    QString plural;
    QString singular;
    Gender gender;
    QString cents;
    QString cent;
};

Currency currencyOf(const QString &typed)
{
    const QString known = typed.trimmed().toLower();
    if (known == QLatin1String("euros"))
        return {known, QStringLiteral("euro"), Gender::Masculine, QStringLiteral("céntimos"),
                QStringLiteral("céntimo")};
    if (known == QLatin1String("pesos"))
        return {known, QStringLiteral("peso"), Gender::Masculine, QStringLiteral("centavos"),
                QStringLiteral("centavo")};
    if (known == QLatin1String("pesetas"))
        return {known, QStringLiteral("peseta"), Gender::Feminine, QStringLiteral("céntimos"),
                QStringLiteral("céntimo")};
    // An unknown currency has one form for both numbers and counts as masculine: "Coronas" stays
    // "Coronas" even after "un". Empty text gives an empty name, which sentence() leaves out.
    return {typed.trimmed(), typed.trimmed(), Gender::Masculine, QStringLiteral("céntimos"),
            QStringLiteral("céntimo")};
}

} // namespace

// `value` must not be negative; sentence() passes the absolute amount. Up to Largest there are at
// most 999999 millions, which fits both the int and belowMillion.
QString number(qint64 value, Gender gender)
{
    if (value == 0)
        return word(Small[0]);
    QStringList parts;
    // Millions are a masculine noun whatever the currency: "doscientos millones de pesetas".
    const qint64 millions = value / 1'000'000;
    if (millions == 1)
        parts << QStringLiteral("un millón");
    else if (millions > 1)
        parts << belowMillion(int(millions), Gender::Masculine) + QStringLiteral(" millones");
    if (value % 1'000'000 != 0)
        parts << belowMillion(int(value % 1'000'000), gender);
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> sentence(const QString &total, const QString &currencyText)
{
    const std::optional<qint64> amount = Money::cents(total);
    if (!amount)
        return std::nullopt;
    const Currency currency = currencyOf(currencyText);
    // The sign is removed before the division, because -50 hundredths would otherwise lose it in a
    // unit part of 0. An amount of 123450 gives 1234 units and 50 hundredths.
    const qint64 units = qAbs(*amount) / 100;
    const int hundredths = int(qAbs(*amount) % 100);
    QString text = QStringLiteral("Son: ");
    if (*amount < 0)
        text += QStringLiteral("menos ");
    text += number(units, currency.gender);
    // A round number of millions takes "de": "un millón de euros".
    if (units >= 1'000'000 && units % 1'000'000 == 0)
        text += QStringLiteral(" de");
    if (!currency.plural.isEmpty())
        text += QLatin1Char(' ') + (units == 1 ? currency.singular : currency.plural);
    // The default masculine is right for every currency here, since "céntimo" and "centavo" are
    // both masculine: pesetas also end in "un céntimo".
    if (hundredths != 0) {
        text += QStringLiteral(" con ") + number(hundredths) + QLatin1Char(' ') +
                (hundredths == 1 ? currency.cent : currency.cents);
    }
    return text;
}

} // namespace AmountInWords
