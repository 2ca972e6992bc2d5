/*
 * Turns decoded icons into files: a single icon, bitmap or PNG, an icon file joining several
 * images, or everything a source holds. Encoding and naming are kept apart from writing, which
 * goes through one helper that replaces the file atomically and throws SaveError on failure.
 * saveAll encodes all files of an icon before writing the first, and charges the source's budget
 * for the bytes as it goes.
 */
#include "icons/IconExport.h"

#include "common/AtomicFile.h"
#include "common/FileErrors.h"
#include "icons/IconImage.h"
#include "icons/IconSource.h"
#include "icons/IconTexts.h"
#include "icons/LittleEndian.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>

#include <cerrno>

namespace IconExport {

SaveError::SaveError(const QString &path, int code)
    : KorError(QStringLiteral("InOutError"), FileErrors::saveFailed(path, code))
{}

QByteArray encode(const IconImage &icon, Format format)
{
    // The decoder already built this file around the original bytes, so nothing is encoded again.
    if (format == Format::Icon)
        return icon.iconFile;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == Format::Png) {
        QImageWriter(&buffer, "png").write(icon.picture);
        return bytes;
    }
    // The format has no alpha channel, so the icon is painted over white and its transparent parts
    // come out white.
    QImage bitmap(icon.picture.size(), QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, icon.picture);
    // Painting must be finished before the image is handed to the writer.
    painter.end();
    QImageWriter(&buffer, "bmp").write(bitmap);
    return bytes;
}

QByteArray groupFile(const QList<IconImage> &images)
{
    // Each image's own file is a 6-byte header, one 16-byte directory entry and the data.
    constexpr qsizetype header = 6;
    constexpr qsizetype entry = 16;
    QByteArray directory;
    QByteArray data;
    LittleEndian::put16(directory, 0);
    LittleEndian::put16(directory, 1);
    LittleEndian::put16(directory, quint16(images.size()));
    // The data begins after the whole directory: for 3 images at 6 + 16 * 3 = 54.
    const qsizetype start = header + entry * images.size();
    for (const IconImage &image : images) {
        const QByteArray &single = image.iconFile;
        const qsizetype offset = start + data.size();
        // Takes the first 12 bytes of the image's own entry; the last 4 are the offset, valid only
        // in a one-image file and therefore written anew on the next line.
        directory.append(single.mid(header, entry - 4));
        LittleEndian::put32(directory, quint32(offset));
        data.append(single.mid(header + entry));
    }
    return directory + data;
}

QString extension(Format format)
{
    switch (format) {
    case Format::Icon:
        return QStringLiteral(".ico");
    case Format::Bitmap:
        return QStringLiteral(".bmp");
    case Format::Png:
        break;
    }
    return QStringLiteral(".png");
}

// A name with a suffix is kept even if the suffix belongs to another format. For icons, "disco"
// and "disco." both become "disco.ico", as a final dot is dropped first.
QString withExtension(const QString &name, Format format)
{
    if (!QFileInfo(name).suffix().isEmpty())
        return name;
    return (name.endsWith(QLatin1Char('.')) ? name.chopped(1) : name) + extension(format);
}

QString numberedName(const QString &prefix, int index, Format format)
{
    return prefix + QString::number(index) + extension(format);
}

QString sizedName(const QString &base, const IconImage &icon)
{
    return QStringLiteral("%1-%2x%3.png")
        .arg(base)
        .arg(icon.picture.width())
        .arg(icon.picture.height());
}

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    // Each icon can be saved again: a sync per file would only slow down saving them all.
    if (!AtomicFile::replace(path, bytes, AtomicFile::Durability::Buffered))
        throw SaveError(path, errno);
}

} // namespace

void saveFile(const QByteArray &bytes, const QString &path)
{
    write(path, bytes);
}

void save(const IconImage &icon, const QString &path, Format format)
{
    write(path, encode(icon, format));
}

// A failed write throws out of the loop, leaving the files written before it in place.
void savePngs(const QList<IconImage> &icons, const QString &base)
{
    for (const IconImage &icon : icons)
        write(sizedName(base, icon), encode(icon, Format::Png));
}

// Goes through the icons in order and reports how it ended: stopped on request, limited by the
// budget or listing cap, or complete with the indexes it could not read. A failed write leaves by
// exception instead, without a result.
SavedAll saveAll(const IconSource &source, const QString &prefix, Format format,
                 const std::function<bool()> &stopped)
{
    SavedAll result;
    const int count = source.count();
    for (int i = 0; i < count; ++i) {
        // Asked between icons only, so a stop never leaves one icon's set of PNGs half written.
        if (stopped && stopped()) {
            result.stopped = true;
            break;
        }
        QList<std::pair<QString, QByteArray>> files;
        if (format == Format::Png) {
            const QString base = prefix + QString::number(i);
            for (const IconImage &icon : source.images(i))
                files.append({sizedName(base, icon), encode(icon, format)});
        } else if (const std::optional<IconImage> icon = source.image(i)) {
            files.append({numberedName(prefix, i, format), encode(*icon, format)});
        }
        // Tested before the empty case: with the budget spent, missing images say nothing about
        // the icon, which must not be listed as unreadable.
        if (source.budget().exhausted()) {
            result.limited = true;
            break;
        }
        if (files.isEmpty()) {
            result.unreadable.append(i);
            continue;
        }
        for (const auto &[path, bytes] : files) {
            // The bytes are charged before they are written. If they are refused, PNGs of this
            // icon already written stay on disk, but the icon is not counted as saved.
            if (!source.budget().takeWritten(quint64(bytes.size()))) {
                result.limited = true;
                return result;
            }
            write(path, bytes);
        }
        // Counts icons, not files: one icon saved as five PNGs adds 1.
        ++result.saved;
    }
    // The icons past the listing cap were never tried: saying "all saved" would be false.
    if (!result.stopped && source.limited())
        result.limited = true;
    return result;
}

} // namespace IconExport
