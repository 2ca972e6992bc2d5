#pragma once

#include <QString>

namespace InvoiceNumber {
/// The invoice number after `text`. Throws ConvertError when `text` or its successor is not a
/// 64-bit whole number.
QString next(const QString &text);
/// Digits of the largest invoice number.
constexpr int maximumDigits = 19;
} // namespace InvoiceNumber
