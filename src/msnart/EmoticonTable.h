#pragma once

#include <QImage>
#include <QString>
#include <QStringView>

#include <optional>

// The emoticons the messenger draws from shortcuts: index, two-digit code, shortcut, picture.
namespace EmoticonTable {
inline constexpr int count = 43;

/// The index as two digits with a leading zero: "00" to "42".
QString code(int index);
/// The text the messenger shows as the emoticon.
QString shortcut(int index);
/// The index a code stands for: exactly two decimal digits naming an entry, else nullopt.
std::optional<int> indexOfCode(QStringView code);
/// What the picture shows, in Spanish, for a screen reader ("pulgar hacia arriba").
QString shows(int index);
/// The 16 x 16 picture of the emoticon.
const QImage &picture(int index);
} // namespace EmoticonTable
