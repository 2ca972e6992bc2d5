/*
 * Builds the messages of the icon extractor, some fixed and some with counts, paths or causes
 * filled in, and keeps no state. Paths and prefixes are joined on or filled in by a single arg()
 * call, so percent signs in them are not taken for places to fill. saveFailed() turns system error
 * numbers into causes a user can understand.
 */
#include "icons/IconTexts.h"

#include <QStringList>

#include <cerrno>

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

// The ### stands where the saved files have their number: prefix out/a with .ico gives
// out/a###.ico.
QString allSaved(const QString &prefix, const QString &extension)
{
    return QStringLiteral("Todos los iconos guardados en: ") + prefix + QStringLiteral("###") +
           extension;
}

QString partlySaved(int saved, const QList<int> &unreadable, const QString &prefix,
                    const QString &extension)
{
    // With 25 unreadable icons the first 20 numbers are listed and an ellipsis follows, while the
    // count in the text still says 25.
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

QString saveFailed(const QString &path, int code)
{
    QString cause;
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        cause = QStringLiteral("la carpeta no existe");
        break;
    case EACCES:
    case EPERM:
        cause = QStringLiteral("no hay permiso para escribir en esa carpeta");
        break;
    case EROFS:
        cause = QStringLiteral("la carpeta está en un disco de solo lectura");
        break;
    case ENOSPC:
    case EDQUOT:
        cause = QStringLiteral("no queda espacio en el disco");
        break;
    case ENAMETOOLONG:
        cause = QStringLiteral("el nombre es demasiado largo");
        break;
    case EISDIR:
        cause = QStringLiteral("ya hay una carpeta con ese nombre");
        break;
    // Other codes keep their number in the text, so the cause can still be looked up.
    default:
        cause = QStringLiteral("error de E/S %1").arg(code);
    }
    // Both values go in at once: a path that contains %2 keeps it instead of receiving the cause.
    return QStringLiteral("No se ha podido guardar %1: %2").arg(path, cause);
}

} // namespace IconTexts
