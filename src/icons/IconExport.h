#pragma once

#include "common/KorError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class IconSource;
struct IconImage;

// The ways an icon is saved, and saving every icon of a file under one name prefix.
namespace IconExport {

enum class Format {
    Icon,   // an icon file of the one image
    Bitmap, // a 24-bit BMP drawn on white
    Png     // a PNG with its alpha; saving all writes every size of each icon
};

// A file that could not be written; the message names the file and the cause.
class SaveError : public KorError
{
public:
    SaveError(const QString &path, int code);
};

QByteArray encode(const IconImage &icon, Format format);
/// One icon file holding every image of `images`, each as its source has it.
QByteArray groupFile(const QList<IconImage> &images);
/// Saves `icon` at `path`, whole or not at all; throws SaveError when it cannot be saved.
void save(const IconImage &icon, const QString &path, Format format);
/// Writes `bytes` at `path`, whole or not at all; throws SaveError.
void saveFile(const QByteArray &bytes, const QString &path);
/// ".ico", ".bmp" or ".png".
QString extension(Format format);
/// `name` with the format's extension added when it has none, as file dialogs do.
QString withExtension(const QString &name, Format format);
/// `prefix` + `index` in decimal + the extension: base0.ico, base1.ico, ... base10.ico.
QString numberedName(const QString &prefix, int index, Format format);
/// `base` + "-" + width + "x" + height + ".png", the name of one size of an icon.
QString sizedName(const QString &base, const IconImage &icon);
/// Saves every size of `icons` as a PNG under its sized name; throws SaveError.
void savePngs(const QList<IconImage> &icons, const QString &base);

struct SavedAll
{
    int saved = 0;         // icons saved
    QList<int> unreadable; // icons that could not be read, in order
    bool stopped = false;  // `stopped` answered true before the last icon
    bool limited = false;  // the budget ran out, or the file holds more icons than listed
};

/// Saves icon 0, 1, ... of `source` under their numbered names (as PNG: every size, under the
/// sized names of the numbered base); an icon that cannot be read is left out and the rest are
/// saved. Throws SaveError when a file cannot be written (the files saved until then stay).
SavedAll saveAll(const IconSource &source, const QString &prefix, Format format,
                 const std::function<bool()> &stopped = {});

} // namespace IconExport
