#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the single-byte Western code page of the settings files and the chat wire.
namespace Cp1252 {
/// Characters without a place in the code page become '?'.
QByteArray encode(QStringView text);
/// True when `text` survives encode() unchanged.
bool holds(QStringView text);
/// Every byte maps to a character; the five unassigned bytes map to the C1 controls.
QString decode(QByteArrayView bytes);
} // namespace Cp1252
