#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Numbers, dates and times as the user's locale writes them (QLocale() — tests set es_ES).
namespace LocaleText {
/// A 32-bit whole number; surrounding blanks allowed. Throws ConvertError.
int toInt(const QString &text);
/// A 64-bit whole number; surrounding blanks allowed. Throws ConvertError.
qint64 toInt64(const QString &text);
/// A decimal number with the locale's decimal separator and no group separators; an optional
/// exponent. Throws ConvertError.
long double toFloat(const QString &text);

/// General format: shortest form with at most `digits` significant digits, no group separators,
/// exponent form ("1,5E20", "1E-7") when the integer part needs more than `digits` digits or the
/// value is below 0.00001.
QString general(long double value, int digits = 15);
/// Group separators and two decimals ("86.400,00").
QString number(long double value);

/// The locale's short date with two-digit day and month and four-digit year (es_ES dd/MM/yyyy).
QString shortDateFormat();
QString shortDate(const QDate &date);
/// Reads a date in the short date order of the locale; one- or two-digit fields and two-digit
/// years are accepted. Throws ConvertError ("'%s' is not a valid date").
QDate toDate(const QString &text);
/// HH:mm:ss
QString longTime(const QTime &time);
} // namespace LocaleText
