#pragma once

#include <QString>

namespace InvoiceNumber {
/// The invoice number after `text`. Throws ConvertError when `text` is not a 32-bit whole number.
QString next(const QString &text);
} // namespace InvoiceNumber
