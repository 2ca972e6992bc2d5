/*
 * Maps the issuer lines, the invoice number and the currency index to keys of one settings section
 * and back. The number is stored as last used and raised by one on reading, so a stored 41 comes
 * back as 42. Writing replaces characters the file cannot hold, and a separate check names the
 * boxes concerned.
 */
#include "invoice/InvoiceSettings.h"

#include "common/Cp1252.h"
#include "common/IniFile.h"
#include "common/LocaleText.h"
#include "invoice/InvoiceNumber.h"

namespace InvoiceSettings {

namespace {

// Keys count from one and the array from zero: index 0 gives datos1 and index 4 gives datos5.
QString issuerKey(int index)
{
    return QStringLiteral("datos%1").arg(index + 1);
}

const QString NumberKey = QStringLiteral("numfac");
const QString CurrencyKey = QStringLiteral("moneda");

} // namespace

QString section()
{
    return QStringLiteral("Cobrix");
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
    return InvoiceNumber::next(ini.readString(section(), NumberKey, QStringLiteral("0")));
}

int readCurrency(const IniFile &ini)
{
    return LocaleText::toInt(ini.readString(section(), CurrencyKey, QStringLiteral("0")));
}

void write(IniFile &ini, const Issuer &issuer, const QString &number, int currency)
{
    for (int i = 0; i < IssuerLines; ++i)
        ini.writeString(section(), issuerKey(i), issuer[i]);
    ini.writeString(section(), NumberKey, number);
    ini.writeString(section(), CurrencyKey, QString::number(currency));
}

QStringList unsavable(const Issuer &issuer, const QString &number)
{
    // Stays empty when every text fits, which the caller takes as nothing to report.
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
