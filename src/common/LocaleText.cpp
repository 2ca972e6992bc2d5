/*
 * Reads and writes numbers, dates and times as people type and see them, taking separators and
 * date order from the default QLocale. The readers trim or skip surrounding blanks and throw
 * ConvertError, quoting the original text, when the input does not fit. The writers produce text
 * through std::to_chars and then put in the locale's signs by hand. Dates go out and come in
 * through the same adjusted short format, so both agree on field order.
 */
#include "common/LocaleText.h"

#include "common/KorError.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace LocaleText {

namespace {

// Takes an optional sign and ASCII digits, with no group separators, and leaves out untouched on
// failure. The range must include zero.
bool parseWhole(const QString &text, qint64 min, qint64 max, qint64 &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    if (i == t.size())
        return false;
    // Accumulate towards the sign so that the most negative value fits.
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c - u'0';
        if (negative) {
            // Tests before multiplying, so the arithmetic cannot overflow. Division rounds towards
            // zero, which makes the limit exact: for a minimum of -2147483648 and a value of
            // -214748364, digit 8 gives the limit -214748364 and passes, while digit 9 gives
            // -214748363 and fails.
            if (value < (min + digit) / 10)
                return false;
            value = value * 10 - digit;
        } else {
            if (value > (max - digit) / 10)
                return false;
            value = value * 10 + digit;
        }
    }
    out = value;
    return true;
}

} // namespace

int toInt(const QString &text)
{
    qint64 value = 0;
    if (!parseWhole(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value))
        throw ConvertError::notInteger(text);
    return static_cast<int>(value);
}

qint64 toInt64(const QString &text)
{
    qint64 value = 0;
    if (!parseWhole(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                    value))
        throw ConvertError::notInteger(text);
    return value;
}

long double toFloat(const QString &text)
{
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString t = text.trimmed();
    // Digits with the locale's separator only: a '.' in es_ES is not a decimal point.
    static const QRegularExpression shape(
        QStringLiteral("^[+-]?(\\d+(S\\d*)?|S\\d+)([eE][+-]?\\d+)?$"));
    // S stands for the separator, which is escaped because a '.' would otherwise match any
    // character.
    QString pattern = shape.pattern();
    pattern.replace(QLatin1Char('S'), QRegularExpression::escape(decimal));
    if (!QRegularExpression(pattern).match(t).hasMatch())
        throw ConvertError::notFloat(text);
    QString c = t;
    c.replace(decimal, QLatin1String("."));
    // from_chars rejects a leading plus, though it accepts one in the exponent.
    if (c.startsWith(QLatin1Char('+')))
        c.remove(0, 1);
    // from_chars, unlike strtold, ignores the C library's LC_NUMERIC, which Qt takes from the
    // environment.
    const QByteArray latin = c.toLatin1();
    long double value = 0;
    const auto [end, error] = std::from_chars(latin.cbegin(), latin.cend(), value);
    // A number too large for long double ends here as an error, not as infinity.
    if (error != std::errc() || end != latin.cend() || !std::isfinite(value))
        throw ConvertError::notFloat(text);
    return value;
}

// Formats with at most `digits` significant digits, dropping trailing zeros. The value is first
// rounded in scientific form, then its digits are laid out again by exponent: with 15 digits and a
// decimal comma, 1234.5 has mantissa 12345 and exponent 3 and becomes "1234,5".
QString general(long double value, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
               : value == 0      ? QStringLiteral("0")
               : value > 0       ? QStringLiteral("INF")
                                 : QStringLiteral("-INF");
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific, digits - 1);
    // buffer: [-]d.ddddde[+-]xx
    const QString s = QString::fromLatin1(buffer, written.ptr - buffer);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    const int exponent = s.mid(e + 1).toInt();
    const bool negative = s.startsWith(QLatin1Char('-'));
    QString mantissa = s.left(e).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    while (mantissa.size() > 1 && mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);

    const QString decimal = QLocale().decimalPoint();
    QString out;
    // Too many whole digits, or a very small value, calls for an exponent: with 15 digits, 1e15
    // gives "1E15", whereas 0.00001 is still written out.
    if (exponent >= digits || std::fabs(value) < 0.00001L) {
        out = mantissa.left(1);
        if (mantissa.size() > 1)
            out += decimal + mantissa.mid(1);
        out += QStringLiteral("E%1").arg(exponent);
    } else if (exponent < 0) {
        // For 0.00123 the exponent is -3, so two zeros go between the separator and 123.
        out = QLatin1Char('0') + decimal + QString(-exponent - 1, QLatin1Char('0')) + mantissa;
    } else {
        if (mantissa.size() <= exponent + 1) {
            // Puts back the zeros cut from the mantissa: 1200 has mantissa 12 and exponent 3, so
            // two are added.
            out = mantissa + QString(exponent + 1 - mantissa.size(), QLatin1Char('0'));
        } else {
            out = mantissa.left(exponent + 1) + decimal + mantissa.mid(exponent + 1);
        }
    }
    return negative ? QLatin1Char('-') + out : out;
}

QString number(long double value)
{
    // Grouped by hand: Qt's own grouping of es_ES skips four-digit numbers and misplaces the
    // first separator of larger ones.
    const QLocale locale;
    char buffer[128];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    QString digits = QString::fromLatin1(buffer, written.ptr - buffer);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    // Working from the right keeps the remaining positions valid: 1234567 gets separators at 4 and
    // then at 1. Stopping above 0 avoids a leading separator.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, locale.groupSeparator());
    return (negative ? QStringLiteral("-") : QString()) + whole + locale.decimalPoint() +
           digits.mid(point + 1);
}

// Widens the locale's fields to a fixed length, so "d/M/yy" becomes "dd/MM/yyyy" and the century
// is always shown.
QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression days(QStringLiteral("d+"));
    static const QRegularExpression months(QStringLiteral("M+"));
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(days, QStringLiteral("dd"));
    format.replace(months, QStringLiteral("MM"));
    format.replace(years, QStringLiteral("yyyy"));
    return format;
}

QString shortDate(const QDate &date)
{
    return date.toString(shortDateFormat());
}

// Any single non-digit may separate the fields; only their order comes from the locale. With day
// first, "5/3/24" is 5 March 2024.
QDate toDate(const QString &text)
{
    const QString format = shortDateFormat();
    // Field order from the format: the letters d, M and y in the order they stand.
    QString order;
    for (const QChar c : format) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) &&
            !order.contains(c))
            order += c;
    }
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(\\d{1,4})\\D(\\d{1,4})\\D(\\d{1,4})\\s*$"));
    const auto match = shape.match(text);
    if (!match.hasMatch() || order.size() != 3)
        throw ConvertError::notDate(text);
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const int field = match.captured(i + 1).toInt();
        switch (order[i].toLatin1()) {
        case 'd':
            day = field;
            break;
        case 'M':
            month = field;
            break;
        default:
            // The number of typed digits decides, not the value: "24" means 2024, but "0024" means
            // the year 24.
            year = match.captured(i + 1).size() <= 2 ? 2000 + field : field;
        }
    }
    const QDate date(year, month, day);
    // QDate rejects impossible days and months such as 31 April.
    if (!date.isValid() || year < 1)
        throw ConvertError::notDate(text);
    return date;
}

// Always 24-hour with two-digit fields, whatever the locale; an invalid time gives an empty
// string.
QString longTime(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace LocaleText
