/*
 * Translates NetworkManager's numbers into the states and Spanish texts that the dial-up code
 * shows. dialState() folds a connection state and the state of its device into one DialStates
 * value, while the other functions turn a reason code or a device type into a text or a yes/no
 * answer. They are free functions that work from their arguments alone and keep nothing between
 * calls except constant tables, so they can be called in any order. In those tables the position
 * of a text is its code, which makes the order of the entries part of the logic.
 */
#include "dialup/NetworkManagerStates.h"

#include "dialup/DialStates.h"

#include <QStringList>

namespace NetworkManagerStates {

// While a connection activates, its device's progress is the detail: preparing reads as the
// port being opened, configuring as the device dialling or associating, secrets as
// authentication, IP configuration as the PPP projection and the connectivity check as its end.
int dialState(uint active, uint device)
{
    // The connection's own state decides first, and the device's state counts only while the
    // connection is Activating. An Activated connection reads as Connected even if its device
    // still reports IpConfig (70).
    switch (active) {
    case Activated:
        return DialStates::Connected;
    case Deactivating:
    case Deactivated:
        return DialStates::Disconnected;
    case Activating:
        break;
    // Takes ActiveUnknown and numbers outside the enum, so the caller gets -1 and not a misleading
    // dial state.
    default:
        return NoDialState;
    }
    // The tests climb through the enum, so each needs only an upper bound; in another order a
    // wider test would hide a narrower one. Values between two names belong to the lower one: 55
    // passes the tests for 40 and 50, is below NeedAuth (60) and reads as ConnectDevice. NoDevice
    // (0) and DeviceDisconnected (30) end here as OpenPort.
    if (device < Prepare)
        return DialStates::OpenPort;
    if (device < Config)
        return DialStates::PortOpened;
    if (device < NeedAuth)
        return DialStates::ConnectDevice;
    if (device < IpConfig)
        return DialStates::Authenticate;
    if (device < IpCheck)
        return DialStates::AuthProject;
    if (device < Secondaries)
        return DialStates::Projected;
    // Covers 90 to 109. A device that is already DeviceActivated (100) under a connection still
    // Activating therefore reads as LogonNetwork, because Connected comes only from the
    // connection's state.
    if (device < DeviceDeactivating)
        return DialStates::LogonNetwork;
    // From 110 up the device is going down or has failed, which counts as disconnected even though
    // the connection still says Activating.
    return DialStates::Disconnected;
}

namespace {
// Looks `code` up as an index into `table`. `unknown` must hold a %1, which receives the code when
// the table has no entry for it.
QString tableText(const QStringList &table, uint code, const char *unknown)
{
    // The comparison is unsigned, so a very large code stays past the end and cannot turn into a
    // negative index. The cast to int is made only once the code is known to be below the table's
    // size.
    if (code < uint(table.size()))
        return table.at(int(code));
    return QString::fromUtf8(unknown).arg(code);
}
} // namespace

QString deviceReasonText(uint reason)
{
    // The 68 entries stand for codes 0 to 67, for example 23 for the busy line. A new text belongs
    // at the end, since one put in the middle would shift the meaning of each code after it. The
    // list is built on the first call and shared by later ones.
    static const QStringList texts{
        QStringLiteral("Sin motivo"),
        QStringLiteral("Error desconocido"),
        QStringLiteral("El dispositivo pasa a estar gestionado"),
        QStringLiteral("El dispositivo deja de estar gestionado"),
        QStringLiteral("No se pudo configurar el dispositivo"),
        QStringLiteral("La configuración IP no está disponible"),
        QStringLiteral("La configuración IP ha caducado"),
        QStringLiteral("Faltan los datos secretos de la conexión (contraseña)"),
        QStringLiteral("El suplicante 802.1X se ha desconectado"),
        QStringLiteral("Falló la configuración del suplicante 802.1X"),
        QStringLiteral("Falló el suplicante 802.1X"),
        QStringLiteral("El suplicante 802.1X tardó demasiado en autentificar"),
        QStringLiteral("No se pudo iniciar PPP"),
        QStringLiteral("PPP se ha desconectado"),
        QStringLiteral("Falló PPP"),
        QStringLiteral("No se pudo iniciar DHCP"),
        QStringLiteral("Error de DHCP"),
        QStringLiteral("Falló DHCP"),
        QStringLiteral("No se pudo iniciar la conexión compartida"),
        QStringLiteral("Falló la conexión compartida"),
        QStringLiteral("No se pudo iniciar AutoIP"),
        QStringLiteral("Error de AutoIP"),
        QStringLiteral("Falló AutoIP"),
        QStringLiteral("La línea está ocupada"),
        QStringLiteral("No hay tono de marcado"),
        QStringLiteral("No hay portadora"),
        QStringLiteral("El marcado tardó demasiado"),
        QStringLiteral("Falló el marcado"),
        QStringLiteral("No se pudo inicializar el módem"),
        QStringLiteral("No se pudo usar el APN indicado"),
        QStringLiteral("No se buscan redes móviles"),
        QStringLiteral("La red móvil rechazó el registro"),
        QStringLiteral("El registro en la red móvil tardó demasiado"),
        QStringLiteral("Falló el registro en la red móvil"),
        QStringLiteral("Falló la comprobación del PIN"),
        QStringLiteral("Falta el firmware del dispositivo"),
        QStringLiteral("Se ha quitado el dispositivo"),
        QStringLiteral("El sistema está en reposo"),
        QStringLiteral("Se ha borrado el perfil de la conexión"),
        QStringLiteral("Desconectado a petición del usuario"),
        QStringLiteral("La portadora o el enlace han cambiado"),
        QStringLiteral("Se ha adoptado la conexión existente del dispositivo"),
        QStringLiteral("El suplicante 802.1X está disponible"),
        QStringLiteral("No se encuentra el módem"),
        QStringLiteral("Falló la conexión Bluetooth"),
        QStringLiteral("No hay tarjeta SIM"),
        QStringLiteral("La tarjeta SIM pide el PIN"),
        QStringLiteral("La tarjeta SIM pide el PUK"),
        QStringLiteral("Tarjeta SIM errónea"),
        QStringLiteral("El dispositivo InfiniBand no está en modo conectado"),
        QStringLiteral("Falló una conexión de la que depende esta"),
        QStringLiteral("Falló RFC 2684 Ethernet sobre ADSL"),
        QStringLiteral("ModemManager no está disponible"),
        QStringLiteral("No se encuentra la red Wi-Fi"),
        QStringLiteral("Falló una conexión secundaria"),
        QStringLiteral("Falló DCB o FCoE"),
        QStringLiteral("Falló teamd"),
        QStringLiteral("Falló el módem"),
        QStringLiteral("El módem está disponible"),
        QStringLiteral("El PIN de la SIM es incorrecto"),
        QStringLiteral("Se ha pedido otra activación"),
        QStringLiteral("El dispositivo padre ha cambiado"),
        QStringLiteral("El dispositivo padre ha cambiado de gestión"),
        QStringLiteral("Falló la comunicación con Open vSwitch"),
        QStringLiteral("La dirección IP está duplicada"),
        QStringLiteral("El método IP no está soportado"),
        QStringLiteral("Falló la configuración SR-IOV"),
        QStringLiteral("No se encuentra el otro extremo"),
    };
    // Code 68, the first without an entry, gives "Error de NetworkManager 68", so the number still
    // reaches the user.
    return tableText(texts, reason, "Error de NetworkManager %1");
}

QString activeReasonText(uint reason)
{
    // Codes 0 to 14 of the connection's reasons, a numbering separate from the device's: here 0 is
    // the unknown error and 1 is no reason, the reverse of the device table. A code must go to the
    // function of its own family. TDialUp takes entry 6 as the text for its own time limit.
    static const QStringList texts{
        QStringLiteral("Error desconocido"),
        QStringLiteral("Sin motivo"),
        QStringLiteral("Desconectado a petición del usuario"),
        QStringLiteral("El dispositivo se ha desconectado"),
        QStringLiteral("El servicio de la conexión se ha detenido"),
        QStringLiteral("La configuración IP no es válida"),
        QStringLiteral("La conexión tardó demasiado"),
        QStringLiteral("El servicio de la conexión tardó demasiado en arrancar"),
        QStringLiteral("No se pudo arrancar el servicio de la conexión"),
        QStringLiteral("Faltan los datos secretos de la conexión (contraseña)"),
        QStringLiteral("Falló la autentificación"),
        QStringLiteral("Se ha borrado el perfil de la conexión"),
        QStringLiteral("Falló una conexión de la que depende esta"),
        QStringLiteral("No se pudo crear el dispositivo virtual"),
        QStringLiteral("Se ha quitado el dispositivo"),
    };
    return tableText(texts, reason, "Error de NetworkManager %1");
}

bool isFailureReason(uint activeReason)
{
    // Codes 0, 1 and 2 (unknown, none, asked for by the user) give false. Codes from 3 up give
    // true, including those for which activeReasonText() has no text.
    return activeReason > 2;
}

QString deviceTypeName(uint type)
{
    // Indexed by type, 0 to 33. The two unused names hold places 3 and 4, so that "bt" stays at 5
    // and "modem" at 8. The names are not translated, as they follow nmcli.
    static const QStringList names{
        QStringLiteral("unknown"),       QStringLiteral("ethernet"), QStringLiteral("wifi"),
        QStringLiteral("unused1"),       QStringLiteral("unused2"),  QStringLiteral("bt"),
        QStringLiteral("olpc-mesh"),     QStringLiteral("wimax"),    QStringLiteral("modem"),
        QStringLiteral("infiniband"),    QStringLiteral("bond"),     QStringLiteral("vlan"),
        QStringLiteral("adsl"),          QStringLiteral("bridge"),   QStringLiteral("generic"),
        QStringLiteral("team"),          QStringLiteral("tun"),      QStringLiteral("ip-tunnel"),
        QStringLiteral("macvlan"),       QStringLiteral("vxlan"),    QStringLiteral("veth"),
        QStringLiteral("macsec"),        QStringLiteral("dummy"),    QStringLiteral("ppp"),
        QStringLiteral("ovs-interface"), QStringLiteral("ovs-port"), QStringLiteral("ovs-bridge"),
        QStringLiteral("wpan"),          QStringLiteral("6lowpan"),  QStringLiteral("wireguard"),
        QStringLiteral("wifi-p2p"),      QStringLiteral("vrf"),      QStringLiteral("loopback"),
        QStringLiteral("hsr"),
    };
    // A type past the end reads as "unknown", the first entry; unlike in the reason texts, its
    // number is not kept.
    return type < uint(names.size()) ? names.at(int(type)) : names.first();
}

} // namespace NetworkManagerStates
