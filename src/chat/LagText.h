#pragma once

#include <QString>

// The lag panel's counter: "lag:" + whole seconds, or "lag:?" when nothing is being measured.
namespace LagText {
QString idle();
QString started();
/// One second later: the number after the first four characters plus one; "?" stays "?";
/// anything else becomes "?".
QString next(const QString &text);
} // namespace LagText
