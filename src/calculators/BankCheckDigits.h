#pragma once

#include <QString>

// The two control digits of a Spanish bank account (entity and office, then account number).
namespace BankCheckDigits {
/// First digit × 10 + second digit. Reads the first 8 characters of `entityOffice` and the first
/// 10 of `account`; throws ConvertError when one of them is missing or not a digit.
int checkDigits(const QString &entityOffice, const QString &account);
/// "El dígito de control es el: " + checkDigits() in decimal (so "06" reads "6").
QString answer(const QString &entityOffice, const QString &account);
} // namespace BankCheckDigits
