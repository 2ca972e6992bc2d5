/*
 * Decodes with the format fixed beforehand; a missing or damaged picture yields a null pixmap.
 */
#include "common/BuiltInImage.h"

#include <QImageReader>

namespace BuiltInImage {

QPixmap png(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace BuiltInImage
