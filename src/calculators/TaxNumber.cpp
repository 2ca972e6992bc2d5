#include "calculators/TaxNumber.h"

#include <algorithm>

namespace TaxNumber {

namespace {

constexpr int Length = 9;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

int digit(QChar c)
{
    return c.unicode() - '0';
}

// The CIF's control digit: the Luhn digit of its seven digits.
int cifDigit(const QString &digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int d = digit(digits[i]);
        // Counted from the first digit, the odd places are doubled.
        sum += i % 2 == 0 ? (2 * d) / 10 + (2 * d) % 10 : d;
    }
    return (10 - sum % 10) % 10;
}

QString letterProblem(QChar written, QChar expected)
{
    if (written == expected)
        return QString();
    if (!isCapital(written))
        return QStringLiteral("ha de acabar en la letra de control: debería ser %1").arg(expected);
    return QStringLiteral("letra de control incorrecta: debería ser %1").arg(expected);
}

} // namespace

QChar dniLetter(qint64 number)
{
    static const QString letters = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
    return letters.at(int(number % 23));
}

QString compact(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            result += c.toUpper();
    }
    if (result.startsWith(QLatin1String("ES")))
        result.remove(0, 2);
    return result;
}

QString problem(const QString &text)
{
    const QString number = compact(text);
    if (!std::all_of(number.begin(), number.end(),
                     [](QChar c) { return isDigit(c) || isCapital(c); }))
        return QStringLiteral("solo puede tener letras y cifras");
    if (number.size() != Length)
        return QStringLiteral("ha de tener %1 caracteres y tiene %2")
            .arg(Length)
            .arg(number.size());
    const QString middle = number.mid(1, Length - 2);
    if (!std::all_of(middle.begin(), middle.end(), isDigit))
        return QStringLiteral("entre el primer carácter y el último solo puede haber cifras");
    const QChar first = number[0];
    const QChar last = number[Length - 1];
    if (isDigit(first))
        return letterProblem(last, dniLetter(number.left(Length - 1).toLongLong()));
    if (QStringLiteral("KLM").contains(first))
        return letterProblem(last, dniLetter(middle.toLongLong()));
    if (const qsizetype nie = QStringLiteral("XYZ").indexOf(first); nie >= 0)
        return letterProblem(last, dniLetter(nie * 10'000'000 + middle.toLongLong()));
    if (QStringLiteral("ABCDEFGHJNPQRSUVW").contains(first)) {
        // Companies use the digit, public bodies and foreign ones the letter; either is taken.
        const int control = cifDigit(middle);
        const QChar asLetter = QStringLiteral("JABCDEFGHI").at(control);
        if (last == QChar(u'0' + control) || last == asLetter)
            return QString();
        return QStringLiteral("carácter de control incorrecto: debería ser %1 o %2")
            .arg(control)
            .arg(asLetter);
    }
    return QStringLiteral("ha de empezar por una cifra (NIF), por X, Y o Z (NIE) o por la letra "
                          "de un CIF");
}

} // namespace TaxNumber
