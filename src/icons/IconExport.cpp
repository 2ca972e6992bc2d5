#include "icons/IconExport.h"

#include "common/AtomicFile.h"
#include "common/KorError.h"
#include "icons/IconImage.h"
#include "icons/IconSource.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cerrno>

namespace IconExport {

QByteArray encode(const IconImage &icon, Format format)
{
    if (format == Format::Icon)
        return icon.iconFile;
    QImage bitmap(icon.picture.size(), QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, icon.picture);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(bitmap);
    return bytes;
}

QString extension(Format format)
{
    return format == Format::Icon ? QStringLiteral(".ico") : QStringLiteral(".bmp");
}

QString numberedName(const QString &prefix, int index, Format format)
{
    return prefix + QString::number(index) + extension(format);
}

void save(const IconImage &icon, const QString &path, Format format)
{
    // Each icon can be saved again: a sync per file would only slow down saving them all.
    if (AtomicFile::replace(path, encode(icon, format), AtomicFile::Durability::Buffered))
        return;
    if (errno == ENOENT)
        throw InOutError::fileNotFound();
    throw InOutError(errno);
}

int saveAll(const IconSource &source, const QString &prefix, Format format,
            const std::function<bool()> &stopped)
{
    const int count = source.count();
    for (int i = 0; i < count; ++i) {
        if (stopped && stopped())
            return i;
        const std::optional<IconImage> icon = source.image(i);
        if (!icon)
            return i;
        save(*icon, numberedName(prefix, i, format), format);
    }
    return count;
}

} // namespace IconExport
