#pragma once

#include <QString>

// The check of a Spanish social-security number: all digits but the last two, modulo 97, must
// equal the last two. Anything that is not a digit is ignored.
namespace SocialSecurityNumber {
/// True for 11 or 12 digits that pass the check.
bool isValid(const QString &text);
/// "Válido" or "No Válido".
QString answer(const QString &text);
} // namespace SocialSecurityNumber
