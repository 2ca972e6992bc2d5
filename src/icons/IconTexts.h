#pragma once

#include "icons/IconImage.h"

#include <QList>
#include <QString>

// The icon extractor's messages, shared by its window and its command line.
namespace IconTexts {

/// "Encontrados N Icono(s)", the count shown after opening a file.
QString found(int count);
/// "Found N icon(s)", the count shown when saving every icon.
QString foundWhenSaving(int count);
QString noIcons();
/// Shown when the first icon of a newly opened file cannot be read.
QString openError();
/// Shown when an icon cannot be read or saved.
QString error();
QString savingAll();
/// "Todos los iconos guardados en: " + prefix + "###" + extension.
QString allSaved(const QString &prefix, const QString &extension);
/// Saving every icon left out the `unreadable` ones and saved the other `saved`.
QString partlySaved(int saved, const QList<int> &unreadable, const QString &prefix,
                    const QString &extension);
/// Reading or saving stopped at what one file may cost.
QString limited();
/// "48×48, 32 bits": an image's size and colour depth.
QString sizeAndDepth(const IconImage &image);
/// Where a save wrote the whole icon, and the sizes it holds.
QString savedIcon(const QString &path, const QList<IconImage> &images);
/// Where a bitmap was saved, and its size.
QString savedBitmap(const QString &path, const IconImage &image);
/// Where the PNGs of every size were saved.
QString savedPngs(const QString &base, const QList<IconImage> &images);
/// The PNG of one image is on the clipboard.
QString copied(const IconImage &image);

} // namespace IconTexts
