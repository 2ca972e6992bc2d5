/*
 * Supplies the Spanish text for dial-up states and their events. text() looks a state up in a
 * fixed table, and eventText() chooses between that table and an error's own text. Neither keeps
 * anything from one call to the next except the table itself.
 */
#include "dialup/DialStates.h"

#include <QHash>

namespace DialStates {

QString text(int state)
{
    // Built on the first call and shared by later ones. A new state needs its own entry here to
    // get a text.
    static const QHash<int, QString> texts{
        {OpenPort, QStringLiteral("Abriendo puerto")},
        {PortOpened, QStringLiteral("Puerto abierto")},
        {ConnectDevice, QStringLiteral("Conectando dispositivo")},
        {DeviceConnected, QStringLiteral("Dispositivo conectado")},
        {AllDevicesConnected, QStringLiteral("Todos los dispositivos conectados")},
        {Authenticate, QStringLiteral("Empezando autentificación")},
        {AuthNotify, QStringLiteral("Autentificación: notificando")},
        {AuthRetry, QStringLiteral("Authentication: reintentar")},
        {AuthCallback, QStringLiteral("Autentificación: comunicación")},
        {AuthChangePassword, QStringLiteral("Autentificación: Cambia el password")},
        {AuthProject, QStringLiteral("Autentificación: proyectando")},
        {AuthLinkSpeed, QStringLiteral("Autentificación: Enlace rápido")},
        {AuthAck, QStringLiteral("Autentificación: admitida")},
        {ReAuthenticate, QStringLiteral("Autentificación: Reautentificar")},
        {Authenticated, QStringLiteral("Autentificado")},
        {PrepareForCallback, QStringLiteral("Preparando para comunicación")},
        {WaitForModemReset, QStringLiteral("Esperando a reseteo del modem")},
        {WaitForCallback, QStringLiteral("Esperando comunicación")},
        {Projected, QStringLiteral("Proyectado")},
        {StartAuthentication, QStringLiteral("Empieza autentificación")},
        {CallbackComplete, QStringLiteral("Comunicación completa")},
        {LogonNetwork, QStringLiteral("Entrando en la red")},
        {Interactive, QStringLiteral("Interactivo")},
        {RetryAuthentication, QStringLiteral("Reintenta autentificación")},
        {CallbackSetByCaller, QStringLiteral("Comunicación fijada por el llamante")},
        {PasswordExpired, QStringLiteral("Password EXPIRADO")},
        {Connected, QStringLiteral("Conectado :P")},
        {Disconnected, QStringLiteral("Desconectado :(")},
    };
    // A state without an entry yields an empty string, not an error.
    return texts.value(state);
}

QString eventText(int state, int errorCode, const QString &errorText)
{
    // Any code other than 0 replaces the state's text, even when the error text is empty.
    // Disconnected with code 0 gives "Desconectado :("; with another code, an error text of 130
    // characters is cut to its first 100.
    return errorCode != 0 ? errorText.left(100) : text(state);
}

} // namespace DialStates
