#pragma once

#include <QPixmap>
#include <QString>

namespace BuiltInImage {

/// A PNG picture from the program's resources. Read as PNG only: letting Qt guess the format
/// loads every image format plug-in first, at a cost of milliseconds and megabytes at start-up.
QPixmap png(const QString &path);

} // namespace BuiltInImage
