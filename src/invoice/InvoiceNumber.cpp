#include "invoice/InvoiceNumber.h"

#include "common/KorError.h"
#include "common/LocaleText.h"

#include <limits>

namespace InvoiceNumber {

QString next(const QString &text)
{
    const qint64 number = LocaleText::toInt64(text);
    // The successor of the largest number is not one: it is refused as the old 32-bit limit was.
    if (number == std::numeric_limits<qint64>::max())
        throw ConvertError::notInteger(QStringLiteral("9223372036854775808"));
    return QString::number(number + 1);
}

} // namespace InvoiceNumber
