/*
 * Maps the remembered values of the invoice form to keys of one settings section, all stored as
 * text through IniFile. The readers supply a default for a missing key; the invoice number and the
 * currency are then converted, so a stored text that is no number throws. The number makes a round
 * trip: write stores the one it is given and readNextNumber returns its successor.
 */
#include "invoice/InvoiceSettings.h"

#include "common/Cp1252.h"
#include "common/IniFile.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "invoice/InvoiceNumber.h"

namespace InvoiceSettings {

namespace {

QString issuerKey(int index)
{
    return QStringLiteral("datos%1").arg(index + 1);
}

const QString NumberKey = QStringLiteral("numfac");
const QString CurrencyKey = QStringLiteral("moneda");
const QString RateKey = QStringLiteral("iva");

} // namespace

QString section()
{
    return QStringLiteral("Cobrix");
}

QString defaultRate()
{
    return QStringLiteral("21");
}

Issuer readIssuer(const IniFile &ini)
{
    Issuer issuer;
    for (int i = 0; i < IssuerLines; ++i)
        issuer[i] = ini.readString(section(), issuerKey(i), QStringLiteral("Tus datos"));
    return issuer;
}

QString readNextNumber(const IniFile &ini)
{
    // Nothing is stored here: with numfac at 41 each call gives "42" until write saves another
    // number.
    return InvoiceNumber::next(ini.readString(section(), NumberKey, QStringLiteral("0")));
}

int readCurrency(const IniFile &ini)
{
    return LocaleText::toInt(ini.readString(section(), CurrencyKey, QStringLiteral("0")));
}

QString readRate(const IniFile &ini)
{
    return ini.readString(section(), RateKey, defaultRate());
}

void write(IniFile &ini, const Issuer &issuer, const QString &number, int currency,
           const QString &rate)
{
    for (int i = 0; i < IssuerLines; ++i)
        ini.writeString(section(), issuerKey(i), issuer[i]);
    ini.writeString(section(), NumberKey, number);
    ini.writeString(section(), CurrencyKey, QString::number(currency));
    // A rate that is no number would only fail the next calculation.
    try {
        LocaleText::toFloat(rate);
    } catch (const ConvertError &) {
        // The keys above are already written by now; iva alone keeps its previous value.
        return;
    }
    ini.writeString(section(), RateKey, rate.trimmed());
}

QStringList unsavable(const Issuer &issuer, const QString &number)
{
    // Currency and rate need no test: the first is written as digits, the second only when it
    // converts to a number.
    QStringList boxes;
    for (int i = 0; i < IssuerLines; ++i) {
        if (!Cp1252::holds(issuer[i]))
            boxes << QStringLiteral("Tus datos, línea %1").arg(i + 1);
    }
    if (!Cp1252::holds(number))
        boxes << QStringLiteral("FACTURA Nº");
    return boxes;
}

} // namespace InvoiceSettings
