#include "icons/IconTexts.h"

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
    return QStringLiteral("Todos los iconos guardados en: ") + prefix + QStringLiteral("###") +
           extension;
}

} // namespace IconTexts
