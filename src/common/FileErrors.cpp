/*
 * Turns errno values into Spanish sentences. saveFailed() takes its wording straight from cause(),
 * whose texts suit writing; readFailed() words a missing file and a refused permission itself and
 * leaves the other codes to cause().
 */
#include "common/FileErrors.h"

#include <cerrno>

namespace FileErrors {

QString cause(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la carpeta no existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para escribir en esa carpeta");
    case EROFS:
        return QStringLiteral("la carpeta está en un disco de solo lectura");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda espacio en el disco");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case EISDIR:
        return QStringLiteral("ya hay una carpeta con ese nombre");
    case ELOOP:
        return QStringLiteral("es un enlace simbólico");
    case EFBIG:
        return QStringLiteral("el archivo es demasiado grande");
    default:
        // Keeps the number, so an unlisted code can still be looked up: 5 gives "error de E/S 5".
        return QStringLiteral("error de E/S %1").arg(code);
    }
}

QString saveFailed(const QString &path, int code)
{
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("No se ha podido guardar %1: %2").arg(path, cause(code));
}

QString readFailed(const QString &path, int code)
{
    QString why;
    switch (code) {
    case ENOENT:
        why = QStringLiteral("no existe");
        break;
    case EACCES:
    case EPERM:
        why = QStringLiteral("no hay permiso para leerlo");
        break;
    default:
        why = cause(code);
    }
    return QStringLiteral("No se ha podido leer %1: %2").arg(path, why);
}

} // namespace FileErrors
