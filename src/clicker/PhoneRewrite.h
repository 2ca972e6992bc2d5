#pragma once

#include "platform/SyntheticInput.h"

#include <QList>
#include <QString>

// The "Ftel" rewrite: the number found at a point, typed again in blocks of three digits.
namespace PhoneRewrite {
/// The captured text without its spaces.
QString withoutSpaces(const QString &captured);
/// Characters 1-3, 4-6 and 7-9 joined by single spaces: "123 456 789", "12  " for "12".
QString regrouped(const QString &compact);
/// The key presses that type `regrouped`: a space or a character from "0" to "z" presses its
/// key, any other character types nothing; every character is followed by a 100 ms pause.
QList<InputAction> keystrokes(const QString &regrouped);
} // namespace PhoneRewrite
