#pragma once

#include <QString>

class KorError;

// What the sending page tells the user about a send.
namespace SendReport {

inline QString waiting()
{
    return QStringLiteral("ESPERE por favor!");
}
inline QString sent()
{
    return QStringLiteral("Message Enviado.");
}
inline QString notSentLine()
{
    return QStringLiteral("Mensaje NO enviado");
}
/// "El mensaje no se ha enviado: " and why.
QString notSent(const QString &why);
/// Why a send failed: the refused step and the server's reply, or the error's own text.
QString reason(const KorError &error);
inline QString forgottenAttachment()
{
    return QStringLiteral("El mensaje menciona un adjunto, pero no hay ninguno. ¿Enviar de "
                          "todas formas?");
}
inline QString workBegin(qint64 total)
{
    return QStringLiteral("Trabajando... // %1bytes").arg(total);
}
inline QString work(qint64 done)
{
    return QStringLiteral("Enviados %1bytes").arg(done);
}
inline QString workEnd()
{
    return QStringLiteral("Terminado el trabajo");
}
inline QString disconnected()
{
    return QStringLiteral("DESConectado del servidor");
}

} // namespace SendReport
