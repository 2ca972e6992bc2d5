/*
 * Composes the Spanish texts of the splitter as plain strings; showing them is left to the caller.
 * A line break inside a text is a lone CR, which the command line turns into a newline before
 * printing. Each path or piece name goes through printable() before it is inserted, so a control
 * character in a file name cannot add a break of its own. The functions keep no state and can be
 * called in any order.
 */
#include "splitter/SplitterMessages.h"

#include "splitter/CrcFile.h"
#include "splitter/PathText.h"

namespace SplitterMessages {

using PathText::printable;

QString damagedChecksum(const QString &crcPath)
{
    return QStringLiteral("ERROR: el archivo de comprobación %1 está dañado")
        .arg(printable(crcPath));
}

// Says only the first difference found, size before CRC. With 900 bytes where 1000 were expected,
// the text gives those two sizes and leaves the CRC out; the CRC pair appears only when the sizes
// agree. The caller must already know that the file does not match, as nothing here tests for
// equality of both.
QString checksumMismatch(const QString &target, const QString &crcPath, qint64 expectedSize,
                         quint32 expectedCrc, qint64 size, quint32 crc)
{
    const QString found =
        size != expectedSize
            ? QStringLiteral("%1 bytes, se esperaban %2").arg(size).arg(expectedSize)
            : QStringLiteral("CRC32 %1, se esperaba %2").arg(crcText(crc), crcText(expectedCrc));
    // All three values go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder, as it could be with chained calls.
    return QStringLiteral("ERROR: el archivo pegado %1 no coincide con %2 (%3). Los trozos no se "
                          "borran.")
        .arg(printable(target), printable(crcPath), found);
}

// An empty crcPath means that no checksum will be used, and the second line is then left out.
QString noSizeCheck(const QString &crcPath)
{
    QString text = QStringLiteral("Estos trozos no tienen archivo indice .kvt: no se puede "
                                  "comprobar su tamaño antes de pegarlos.");
    if (!crcPath.isEmpty())
        text += QStringLiteral("\rEl archivo pegado se comprobará con %1.").arg(printable(crcPath));
    return text;
}

QString indexSaved(const QString &indexPath)
{
    return QStringLiteral("Proceso finalizado.\rEl archivo indice se ha guardado en: %1")
        .arg(printable(indexPath));
}

QString missingPiece(const QString &pieceName)
{
    return QStringLiteral("ERROR: falta el archivo ") + printable(pieceName);
}

QString checkingIntegrity()
{
    return QStringLiteral("Antes de pegar los archivos se va a comprobar su integridad");
}

QString someCorrupt()
{
    return QStringLiteral("ERROR: algunos ficheros están corruptos");
}

QString corruptListHeading()
{
    return QStringLiteral("ERROR: NO SE PUEDE CONTINUAR, ARCHIVOS CORRUPTOS:");
}

QString allCorrect()
{
    return QStringLiteral("Todos los archivos están correctos. se va a proceder al pegado");
}

QString overwriteQuestion()
{
    return QStringLiteral(
        "Existe un archivo con el mismo nombre del que se va a crear. ¿sobreescribir?");
}

QString cancelled()
{
    return QStringLiteral("Proceso cancelado");
}

QString joined(const QString &target)
{
    return QStringLiteral("Pegados todos los trozos en: \"%1\"").arg(printable(target));
}

QString deleteFailed(const QString &piece)
{
    return QStringLiteral("Error borrando el fichero: %1. Operación cancelada")
        .arg(printable(piece));
}

QString finished()
{
    return QStringLiteral("Proceso terminado");
}

QString notWholeNumber()
{
    return QStringLiteral(
        "El valor introducido no es correcto. tiene que ser un número entero sin decimales");
}

QString pieceSizeNotPositive()
{
    return QStringLiteral("El tamaño del trozo tiene que ser mayor que 0");
}

QString quitQuestion()
{
    return QStringLiteral("Se está partiendo o pegando un archivo. ¿Salir de todos modos?");
}

QString noSuchFile(const QString &path)
{
    return QStringLiteral("No existe el archivo: %1").arg(printable(path));
}

QString isFolder(const QString &path)
{
    return QStringLiteral("%1 es una carpeta").arg(printable(path));
}

QString notRegular(const QString &path)
{
    return QStringLiteral("%1 no es un archivo normal").arg(printable(path));
}

QString noSuchFolder(const QString &path)
{
    return QStringLiteral("No existe la carpeta: %1").arg(printable(path));
}

QString notAFolder(const QString &path)
{
    return QStringLiteral("%1 no es una carpeta").arg(printable(path));
}

QString sameFile(const QString &path, const QString &other)
{
    return QStringLiteral("%1 es el mismo archivo que %2").arg(printable(path), printable(other));
}

// The extra count is for entries beyond the one named: 2 adds " (y 2 más)", 0 adds nothing. Both
// strings go into a single arg() call, which keeps a "%2" in the path as plain text.
QString alreadyExists(const QString &path, qsizetype more)
{
    const QString others = more > 0 ? QStringLiteral(" (y %1 más)").arg(more) : QString();
    return QStringLiteral("Ya existe el archivo: %1%2. Con --yes se sobreescribe")
        .arg(printable(path), others);
}

} // namespace SplitterMessages
