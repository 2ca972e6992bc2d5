/*
 * Turns Qt's socket error codes into Spanish sentences. `text` holds the whole mapping, and
 * `socketError` wraps its result in a KorError that it returns without throwing, so the caller
 * decides when to throw.
 */
#include "chat/ChatErrors.h"

namespace ChatErrors {

QString text(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("El otro ordenador ha rechazado la conexión");
    // ChatClient filters this code out on both of its channels, where a peer closing is an
    // ordinary end.
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("El otro ordenador ha cerrado la conexión");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("No se ha encontrado el ordenador");
    // On Unix systems, binding a port below 1024 without the privilege for it is a usual cause.
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("No hay permiso para usar ese puerto");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("No quedan recursos del sistema para más conexiones");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Se ha agotado el tiempo de espera");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("Error de la red");
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("La dirección ya está en uso");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("La dirección no pertenece a este ordenador");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("Operación no admitida por este sistema");
    case QAbstractSocket::TemporaryError:
        return QStringLiteral("Fallo pasajero de la conexión");
    case QAbstractSocket::OperationError:
        return QStringLiteral("Operación no permitida en el estado de la conexión");
    // Takes the codes without a sentence of their own, such as the proxy and TLS ones, so the
    // result is never empty.
    default:
        return QStringLiteral("Fallo desconocido de la conexión");
    }
}

KorError socketError(QAbstractSocket::SocketError error, int port)
{
    // None of the sentences contains a percent sign, so the chained `arg` below puts the port only
    // in its own place. Port 2002 adds " (puerto 2002)"; port 0 would be named too, as only
    // negative values mean no port.
    const QString message = text(error);
    return KorError(QStringLiteral("SocketError"),
                    port < 0 ? message : QStringLiteral("%1 (puerto %2)").arg(message).arg(port));
}

} // namespace ChatErrors
