#pragma once

#include <QString>
#include <QStringList>

#include <array>

class IniFile;

// The keys of section "Cobrix" of the settings file besides "recuerda": the issuer's five
// lines, the last invoice number, the index of the currency and the last IVA rate.
namespace InvoiceSettings {
inline constexpr int IssuerLines = 5;
using Issuer = std::array<QString, IssuerLines>;

QString section();
/// The IVA rate a form starts with when none is stored: Spain's general rate.
QString defaultRate();

/// datos1 ... datos5, "Tus datos" when missing.
Issuer readIssuer(const IniFile &ini);
/// The stored numfac + 1 ("1" when missing). Throws ConvertError when numfac is not a whole number.
QString readNextNumber(const IniFile &ini);
/// The stored moneda (0 when missing). Throws ConvertError when it is not a whole number.
int readCurrency(const IniFile &ini);
/// The stored iva, defaultRate() when missing.
QString readRate(const IniFile &ini);

/// Writes datos1 ... datos5, numfac, moneda and, when `rate` is a number, iva; throws IniError
/// when the file cannot be written.
void write(IniFile &ini, const Issuer &issuer, const QString &number, int currency,
           const QString &rate);
/// The boxes, as the user knows them ("Tus datos, línea 2", "FACTURA Nº"), whose text the
/// Windows-1252 settings file cannot hold and writes with "?" in place.
QStringList unsavable(const Issuer &issuer, const QString &number);
} // namespace InvoiceSettings
