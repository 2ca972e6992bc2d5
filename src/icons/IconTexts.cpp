/*
 * Builds the messages as plain strings, keeping no state and showing nothing itself. Texts that
 * hold a path or prefix fill it in by concatenation or in a single arg() call, so that percent
 * signs typed by the user are not taken for placeholders. Sizes come from the decoded pictures,
 * through the two helpers in the unnamed namespace.
 */
#include "icons/IconTexts.h"

#include <QStringList>

namespace IconTexts {

QString found(int count)
{
    return QStringLiteral("Encontrados %1 Icono(s)").arg(count);
}

QString foundWhenSaving(int count)
{
    return QStringLiteral("Found %1 icon(s)").arg(count);
}

QString noIcons()
{
    return QStringLiteral("El archivo seleccionado no contiene iconos");
}

QString openError()
{
    return QStringLiteral("ERROR!!!");
}

QString error()
{
    return QStringLiteral("Error");
}

QString savingAll()
{
    return QStringLiteral("Se van a guardar todos los iconos en la carpeta especificada, el "
                          "proceso puede llevar algun tiempo, por favor, espere.");
}

QString allSaved(const QString &prefix, const QString &extension)
{
    // "###" stands where the icon number goes: prefix "out/base" with ".ico" reads
    // "out/base###.ico".
    return QStringLiteral("Todos los iconos guardados en: ") + prefix + QStringLiteral("###") +
           extension;
}

QString partlySaved(int saved, const QList<int> &unreadable, const QString &prefix,
                    const QString &extension)
{
    // Limits the numbers listed, not the total: with 25 unreadable icons the message says 25,
    // lists the first 20 and ends with an ellipsis.
    constexpr qsizetype named = 20;
    QStringList numbers;
    for (qsizetype i = 0; i < std::min(unreadable.size(), named); ++i)
        numbers << QString::number(unreadable.at(i));
    if (unreadable.size() > named)
        numbers << QStringLiteral("…");
    // One arg() for all, so that a "%4" in the prefix stays as typed.
    return QStringLiteral("Guardados %1 iconos en: %2###%3. No se han podido leer %4: %5")
        .arg(QString::number(saved), prefix, extension, QString::number(unreadable.size()),
             numbers.join(QStringLiteral(", ")));
}

QString limited()
{
    return QStringLiteral("El archivo pide más trabajo del que se admite para uno solo: no se "
                          "han leído o guardado todos sus iconos.");
}

namespace {

QString size(const IconImage &image)
{
    return QStringLiteral("%1×%2").arg(image.picture.width()).arg(image.picture.height());
}

QString sizes(const QList<IconImage> &images)
{
    QStringList list;
    for (const IconImage &image : images)
        list << size(image);
    return list.join(QStringLiteral(", "));
}

} // namespace

QString sizeAndDepth(const IconImage &image)
{
    // Chaining arg() is harmless here, because the size put in first is made of digits and a
    // multiplication sign and so holds no placeholder.
    return QStringLiteral("%1, %2 bits").arg(size(image)).arg(image.bitCount);
}

QString savedIcon(const QString &path, const QList<IconImage> &images)
{
    // A single image is described by its size alone; any other number, zero included, takes the
    // text with a count and a list.
    if (images.size() == 1)
        return QStringLiteral("Icono guardado en %1 (%2)").arg(path, size(images.first()));
    return QStringLiteral("Icono guardado en %1 con sus %2 imágenes: %3")
        .arg(path, QString::number(images.size()), sizes(images));
}

QString savedBitmap(const QString &path, const IconImage &image)
{
    return QStringLiteral("BMP de %1 guardado en %2").arg(size(image), path);
}

QString savedPngs(const QString &base, const QList<IconImage> &images)
{
    // The dash and ellipsis stand for the size part that sizedName() adds to the base, such as
    // "-48x48.png".
    return QStringLiteral("PNG guardados en %1-…: %2").arg(base, sizes(images));
}

QString copied(const IconImage &image)
{
    return QStringLiteral("PNG de %1 copiado al portapapeles").arg(size(image));
}

} // namespace IconTexts
