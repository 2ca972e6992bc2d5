/*
 * Builds the Spanish texts the splitter shows, for the command line and the window alike. Each
 * function only returns a string: it shows nothing, checks nothing and keeps no state, so the
 * caller decides when a text applies. Paths and names pass through printable() before they are
 * inserted. A lone CR marks a line break inside a text, which the command line's say() turns into
 * a newline.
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

// Expects that a mismatch was already found: with equal sizes and equal checksums it would still
// report the CRC32 values.
QString checksumMismatch(const KeptAside &kept, const QString &crcPath, qint64 expectedSize,
                         quint32 expectedCrc, qint64 size, quint32 crc)
{
    // A wrong size is reported in place of the checksum. 900 bytes against an expected 1000 give
    // "900 bytes, se esperaban 1000"; the CRC32 values appear only when the sizes agree.
    const QString found =
        size != expectedSize
            ? QStringLiteral("%1 bytes, se esperaban %2").arg(size).arg(expectedSize)
            : QStringLiteral("CRC32 %1, se esperaba %2").arg(crcText(crc), crcText(expectedCrc));
    // The joined data stands at kept.path, not at kept.target. The sentence tells whether an older
    // file at the target was left as it was or the name was simply not given.
    const QString target =
        kept.targetExisted
            ? QStringLiteral("%1 sigue como estaba.").arg(printable(kept.target))
            : QStringLiteral("No se le ha dado el nombre %1.").arg(printable(kept.target));
    // The four values go in with a single arg() call, so a "%2" inside a path is not taken for a
    // placeholder.
    return QStringLiteral("ERROR: el archivo pegado %1 no coincide con %2 (%3). %4 Los trozos no "
                          "se borran.")
        .arg(printable(kept.path), printable(crcPath), found, target);
}

// The 16 MB is fixed text, not a parameter, so it has to be changed together with the limit the
// caller applies.
QString indexTooLarge(const QString &path)
{
    return QStringLiteral("ERROR: %1 es demasiado grande para ser un archivo indice (más de 16 "
                          "MB)")
        .arg(printable(path));
}

// `longest` counts bytes, not characters: in UTF-8 an accented letter takes more than one.
QString nameTooLong(const QString &path, qint64 longest)
{
    return QStringLiteral("ERROR: el nombre de %1 es demasiado largo para su carpeta (%2 bytes "
                          "como mucho). No se ha escrito nada.")
        .arg(printable(path))
        .arg(longest);
}

// For a name from the checksum file that is used although the set suggests `setName`;
// crcNameRefused() is the opposite case, where `setName` wins.
QString crcNameUsed(const QString &crcPath, const QString &name, const QString &setName)
{
    return QStringLiteral("%1 da al archivo pegado el nombre %2, no %3.")
        .arg(printable(crcPath), printable(name), printable(setName));
}

QString crcNameRefused(const QString &crcPath, const QString &name, const QString &setName)
{
    return QStringLiteral("%1 da al archivo pegado el nombre %2, que no es un nombre normal y "
                          "visible: se usa %3.")
        .arg(printable(crcPath), printable(name), printable(setName));
}

// An empty `crcPath` means there is no checksum file to announce, and the second line is left out.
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

// On the command line askedYes() adds the " (s/n) " after this text.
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

// For a number that was read correctly but is too small; notWholeNumber() covers text that gives
// no number.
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

// A fragment without a capital or a full stop, like the two after it: damagedHeader() sets its
// `problem` between a colon and a full stop.
QString headerProblemNoHeader()
{
    return QStringLiteral("no empieza por una cabecera de trozos");
}

QString headerProblemName()
{
    return QStringLiteral("no se encuentra el nombre del archivo");
}

QString headerProblemSizes()
{
    return QStringLiteral("los tamaños no son números válidos");
}

QString damagedHeader(const QString &firstPiece, const QString &problem)
{
    return QStringLiteral("ERROR: la cabecera de %1 está dañada: %2. No se pega nada.")
        .arg(printable(firstPiece), problem);
}

// `hasChecksum` is about the header's own checksum, which is announced as impossible to verify.
// Whether the joined file gets checked depends on `crcPath` alone, so the two conditions combine
// into four texts.
QString headerNotice(const QString &firstPiece, const QString &name, qint64 size, qint64 pieces,
                     bool hasChecksum, const QString &crcPath)
{
    QString checked = hasChecksum ? QStringLiteral("Su suma de comprobación no se puede comprobar.")
                                  : QStringLiteral("No trae suma de comprobación.");
    // Both endings start with a space because they are appended to a finished sentence.
    checked +=
        crcPath.isEmpty()
            ? QStringLiteral(" El archivo pegado queda sin comprobar.")
            : QStringLiteral(" El archivo pegado se comprobará con %1.").arg(printable(crcPath));
    return QStringLiteral("La cabecera de %1 describe el archivo %2: %3 bytes en %4 trozos. %5")
        .arg(printable(firstPiece), printable(name))
        .arg(size)
        .arg(pieces)
        .arg(checked);
}

// One arg() call takes both names, so a percent sign in the first cannot swallow the second.
QString headerNameRefused(const QString &name, const QString &setName)
{
    return QStringLiteral("El nombre %1 de la cabecera no es un nombre normal y visible: se usa "
                          "%2.")
        .arg(printable(name), printable(setName));
}

QString pieceBeyondHeader(const QString &firstPiece, const QString &piece)
{
    return QStringLiteral("ERROR: la cabecera de %1 no cuenta con el trozo %2: no describe este "
                          "juego de trozos. No se pega nada.")
        .arg(printable(firstPiece), printable(piece));
}

// `pieces` of `of` are already joined, as in "3 de 10 trozos". A no means starting over, which
// join() passes on as setResume(false).
QString partialQuestion(const QString &partial, int pieces, int of)
{
    return QStringLiteral("Hay un pegado a medias en %1: %2 de %3 trozos. ¿Continuar donde se "
                          "quedó? (Con No se empieza de nuevo.)")
        .arg(printable(partial))
        .arg(pieces)
        .arg(of);
}

// Only whole pieces are counted. The number is inserted before the path, so nothing in the path
// can be mistaken for a placeholder still to be filled.
QString partialKept(const QString &partial, int pieces)
{
    return QStringLiteral("Lo pegado hasta ahora (%1 trozos enteros) queda en %2: el próximo "
                          "pegado de estos trozos en la misma carpeta puede continuar donde se "
                          "quedó.")
        .arg(pieces)
        .arg(printable(partial));
}

// Meant for `verified` below `offered`, which join() tests first. With 5 offered and 3 verified,
// the text says that the other 2 were joined again.
QString partialShort(int verified, int offered)
{
    return QStringLiteral("Solo %1 de los %2 trozos ya pegados coincidían con los trozos: los "
                          "demás se han vuelto a pegar.")
        .arg(verified)
        .arg(offered);
}

QString partOfTheSet(const QString &target)
{
    return QStringLiteral("ERROR: el archivo pegado se llamaría %1, que es uno de los archivos "
                          "de los trozos. No se pega ni se borra nada.")
        .arg(printable(target));
}

// `more` counts the entries besides `path`: 0 drops the bracket, 2 gives " (y 2 más)". The hint
// about --yes makes sense only on the command line.
QString alreadyExists(const QString &path, qsizetype more)
{
    const QString others = more > 0 ? QStringLiteral(" (y %1 más)").arg(more) : QString();
    return QStringLiteral("Ya existe el archivo: %1%2. Con --yes se sobreescribe")
        .arg(printable(path), others);
}

} // namespace SplitterMessages
