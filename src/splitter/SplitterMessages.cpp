#include "splitter/SplitterMessages.h"

namespace SplitterMessages {

QString indexSaved(const QString &indexPath)
{
    return QStringLiteral("Proceso finalizado.\rEl archivo indice se ha guardado en: %1")
        .arg(indexPath);
}

QString missingPiece(const QString &pieceName)
{
    return QStringLiteral("ERROR: falta el archivo ") + pieceName;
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
    return QStringLiteral("Pegados todos los trozos en: \"%1\"").arg(target);
}

QString deleteFailed(const QString &piece)
{
    return QStringLiteral("Error borrando el fichero: %1. Operación cancelada").arg(piece);
}

QString finished()
{
    return QStringLiteral("Proceso terminado");
}

} // namespace SplitterMessages
