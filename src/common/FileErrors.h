#pragma once

#include <QString>

// Spanish sentences for a file the suite could not write or read, naming the file and the
// cause a person can act on, instead of a bare error number.
namespace FileErrors {

/// The cause of system error `code` in a few Spanish words ("no hay permiso para escribir en
/// esa carpeta", "no queda espacio en el disco", ...); the number for the rare others.
QString cause(int code);
/// "No se ha podido guardar PATH: cause".
QString saveFailed(const QString &path, int code);
/// "No se ha podido leer PATH: cause".
QString readFailed(const QString &path, int code);

} // namespace FileErrors
