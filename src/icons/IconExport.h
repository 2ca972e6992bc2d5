#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class IconSource;
struct IconImage;

// The two ways an icon is saved, and saving every icon of a file under one name prefix.
namespace IconExport {

enum class Format { Icon, Bitmap };

/// An icon file of the one image, or a 24-bit BMP of it drawn on white.
QByteArray encode(const IconImage &icon, Format format);
/// Saves `icon` at `path`, whole or not at all; throws InOutError when it cannot be saved.
void save(const IconImage &icon, const QString &path, Format format);
/// ".ico" or ".bmp".
QString extension(Format format);
/// `prefix` + `index` in decimal + the extension: base0.ico, base1.ico, ... base10.ico.
QString numberedName(const QString &prefix, int index, Format format);
/// Saves icon 0, 1, ... of `source` under their numbered names and returns how many it saved:
/// fewer than the count when an icon could not be read or `stopped` answered true before it
/// (the files saved until then stay). Throws InOutError when a file cannot be written.
int saveAll(const IconSource &source, const QString &prefix, Format format,
            const std::function<bool()> &stopped = {});

} // namespace IconExport
