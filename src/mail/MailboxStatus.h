#pragma once

#include <QString>

// The texts the mailbox page shows in its status bar, in the order its operations reach them.
namespace MailboxStatus {

inline QString connecting()
{
    return QStringLiteral("Conectando....");
}
inline QString counting()
{
    return QStringLiteral("Averiguando nº de mensajes...");
}
inline QString empty()
{
    return QStringLiteral("No hay mensajes en el servidor");
}
inline QString connected()
{
    return QStringLiteral("Conectado...");
}
inline QString disconnected()
{
    return QStringLiteral("Desconectado del servidor");
}
inline QString resetRefused()
{
    return QStringLiteral("Tu servidor pop3 no admite la función \"reset\"");
}
inline QString header(int number, int count)
{
    return QStringLiteral("Mensaje %1 de %2").arg(number).arg(count);
}
inline QString selectedDeleted()
{
    return QStringLiteral("Mensajes seleccionados borrados, reconectando...");
}
inline QString allDeleted()
{
    return QStringLiteral("TODOS los mensajes , reconectando...");
}
inline QString importing(const QString &subject)
{
    return QStringLiteral("Importando mensaje \"") + subject + QLatin1Char('"');
}
inline QString decoding(qsizetype parts)
{
    return QStringLiteral("Decodificando adjuntos (%1)").arg(parts);
}
inline QString transferred(qint64 bytes)
{
    return QStringLiteral(" %1 bytes transferidos").arg(bytes);
}
/// The mailbox size as "Label9" shows it: whole kilobytes.
inline QString size(qint64 kilobytes)
{
    return QString::number(kilobytes) + QStringLiteral(" kb");
}

} // namespace MailboxStatus
