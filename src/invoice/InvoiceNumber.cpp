#include "invoice/InvoiceNumber.h"

#include "common/LocaleText.h"

namespace InvoiceNumber {

QString next(const QString &text)
{
    // Added in 64 bits: the largest 32-bit number is followed by its successor, not a negative one.
    return QString::number(qint64(LocaleText::toInt(text)) + 1);
}

} // namespace InvoiceNumber
