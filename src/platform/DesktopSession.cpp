#include "platform/DesktopSession.h"

#include "platform/portal/PortalVersions.h"
#include "platform/x11/X11Backend.h"

#include <QGuiApplication>

namespace DesktopSession {

namespace {

Kind detect()
{
    if (!qGuiApp)
        return Kind::None;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        if (!X11Backend::onQtConnection())
            return Kind::None;
        const bool insideWayland =
            !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
            qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
        return insideWayland ? Kind::XWayland : Kind::X11;
    }
    if (platform.startsWith(QLatin1String("wayland")))
        return Kind::Wayland;
    return Kind::None;
}

QString xwayland()
{
    return QStringLiteral("XWayland (%1)").arg(qEnvironmentVariable("DISPLAY"));
}

// What each kind of session withholds from a service. Every sentence names what does not
// work and what the user can do.
struct Withheld
{
    const char *insideWayland; ///< through XWayland, after "only X11 windows are reached: "
    const char *onWayland;     ///< as a native Wayland client, whole sentences
    const char *noDesktop;     ///< after "no desktop: "
};

Withheld withheld(Service service)
{
    switch (service) {
    case Service::HotKeys:
        return {"los atajos de teclado globales solo llegan mientras una ventana X11 tiene el "
                "foco. Para que lleguen siempre, entra en una sesión X11.",
                "Este escritorio Wayland no ofrece atajos de teclado globales a los programas (no "
                "tiene el portal GlobalShortcuts). Para tenerlos, entra en una sesión X11 o usa "
                "un escritorio que lo ofrezca, como KDE Plasma.",
                "no hay atajos de teclado globales."};
    case Service::Input:
        return {"los clics y las teclas solo llegan a ventanas X11. Para que lleguen a todas, "
                "entra en una sesión X11.",
                "Este escritorio Wayland no deja a los programas hacer clics ni pulsar teclas (no "
                "tiene el portal RemoteDesktop). Para hacerlos, entra en una sesión X11 o usa un "
                "escritorio que lo ofrezca, como GNOME.",
                "no se pueden hacer clics ni pulsar teclas."};
    case Service::PointerPosition:
        return {"la posición del puntero solo se lee sobre ventanas X11.",
                "Wayland no deja leer la posición del puntero fuera de las ventanas de la suite. "
                "Para leerla, entra en una sesión X11.",
                "no se puede leer la posición del puntero."};
    case Service::OtherWindows:
        return {"las ventanas de programas Wayland no se pueden leer ni manejar. Para verlas "
                "todas, entra en una sesión X11.",
                "Wayland no deja leer ni manejar las ventanas de otros programas. Para verlas, "
                "entra en una sesión X11.",
                "no hay ventanas de otros programas que leer."};
    case Service::PixelColour:
        return {"el color solo se lee sobre ventanas X11.",
                "Este escritorio Wayland no deja leer el color de la pantalla (no tiene el portal "
                "Screenshot). Para leerlo, entra en una sesión X11.",
                "no se puede leer el color de la pantalla."};
    case Service::SelectedText:
        return {"solo se lee el texto seleccionado en ventanas X11.",
                "Wayland no deja leer el texto seleccionado en otros programas. Para leerlo, "
                "entra en una sesión X11.",
                "no se puede leer el texto seleccionado en otros programas."};
    case Service::DesktopSwitches:
        break;
    }
    return {nullptr,
            "En una sesión Wayland el aviso sonoro y los iconos del escritorio son del propio "
            "escritorio: cámbialos en su configuración, o entra en una sesión X11.",
            "no hay aviso sonoro ni iconos del escritorio que cambiar."};
}

QString noticeIn(Kind session, Service service)
{
    const bool noXTest = service == Service::Input && !X11Backend::hasXTest();
    if (noXTest && (session == Kind::X11 || session == Kind::XWayland))
        return QStringLiteral("El servidor X no tiene la extensión XTest: no se pueden hacer "
                              "clics ni pulsar teclas. Usa un servidor X que la tenga.");
    // A native Wayland client still reaches XWayland's windows when it is there.
    if (session == Kind::Wayland && service == Service::OtherWindows &&
        !X11Backend::secondDisplay().isEmpty())
        session = Kind::XWayland;
    const Withheld words = withheld(service);
    switch (session) {
    case Kind::X11:
        return {};
    case Kind::XWayland:
        if (!words.insideWayland)
            return QString::fromUtf8(words.onWayland);
        return QStringLiteral("Esta sesión es Wayland y la suite llega por XWayland solo a las "
                              "ventanas X11: ") +
               QString::fromUtf8(words.insideWayland);
    case Kind::Wayland:
        return QString::fromUtf8(words.onWayland);
    case Kind::None:
        break;
    }
    return QStringLiteral("Esta sesión no tiene escritorio X11 ni Wayland: ") +
           QString::fromUtf8(words.noDesktop);
}

QString serviceName(Service service)
{
    switch (service) {
    case Service::HotKeys:
        return QStringLiteral("Atajos de teclado globales");
    case Service::Input:
        return QStringLiteral("Clics y teclas");
    case Service::PointerPosition:
        return QStringLiteral("Posición del puntero");
    case Service::OtherWindows:
        return QStringLiteral("Ventanas de otros programas");
    case Service::PixelColour:
        return QStringLiteral("Color de un punto de la pantalla");
    case Service::SelectedText:
        return QStringLiteral("Texto seleccionado en otros programas");
    case Service::DesktopSwitches:
        return QStringLiteral("Aviso sonoro e iconos del escritorio");
    }
    return {};
}

QString sessionName(Kind kind)
{
    switch (kind) {
    case Kind::X11:
        return QStringLiteral("X11 (%1)").arg(qEnvironmentVariable("DISPLAY"));
    case Kind::XWayland:
        return QStringLiteral("Wayland (%1), la suite por %2")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"), xwayland());
    case Kind::Wayland:
        return QStringLiteral("Wayland (%1)").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    case Kind::None:
        break;
    }
    return QStringLiteral("sin escritorio (%1)")
        .arg(qGuiApp ? QGuiApplication::platformName() : QStringLiteral("ninguno"));
}

QString portalInterface(Service service)
{
    switch (service) {
    case Service::HotKeys:
        return PortalVersions::globalShortcuts;
    case Service::Input:
        return PortalVersions::remoteDesktop;
    case Service::PixelColour:
        return PortalVersions::screenshot;
    default:
        return {};
    }
}

} // namespace

Kind kind()
{
    static const Kind session = detect();
    return session;
}

bool portalOffers(Service service)
{
    const Kind session = kind();
    if (session != Kind::Wayland && session != Kind::XWayland)
        return false;
    const QString interface = portalInterface(service);
    const PortalVersions &versions = PortalVersions::ofSession();
    // Absolute pointer positions need a shared monitor too.
    if (service == Service::Input && versions.version(PortalVersions::screenCast) == 0)
        return false;
    // PickColor came with version 2 of Screenshot.
    if (service == Service::PixelColour && versions.version(PortalVersions::screenshot) < 2)
        return false;
    return !interface.isEmpty() && versions.version(interface) > 0;
}

QString notice(Service service)
{
    if (portalOffers(service))
        return {};
    return noticeIn(kind(), service);
}

QString offeredBy(Service service)
{
    if (portalOffers(service)) {
        const QString interface = portalInterface(service);
        return QStringLiteral("el portal %1, versión %2")
            .arg(interface.section(QLatin1Char('.'), -1))
            .arg(PortalVersions::ofSession().version(interface));
    }
    const Kind session = kind();
    switch (session) {
    case Kind::X11:
        return service == Service::Input && !X11Backend::hasXTest() ? QString()
                                                                    : QStringLiteral("X11");
    case Kind::XWayland:
        if (service == Service::Input && !X11Backend::hasXTest())
            return {};
        return service == Service::DesktopSwitches ? QString() : xwayland();
    case Kind::Wayland:
        if (service == Service::OtherWindows && !X11Backend::secondDisplay().isEmpty())
            return xwayland();
        return {};
    case Kind::None:
        break;
    }
    return {};
}

QStringList report()
{
    QStringList lines{QStringLiteral("Sesión: %1").arg(sessionName(kind()))};
    for (Service service :
         {Service::HotKeys, Service::Input, Service::PointerPosition, Service::OtherWindows,
          Service::PixelColour, Service::SelectedText, Service::DesktopSwitches}) {
        const QString by = offeredBy(service);
        const QString withheld = notice(service);
        QString line = serviceName(service) + QStringLiteral(": ") +
                       (by.isEmpty() ? QStringLiteral("no") : QStringLiteral("sí, por ") + by);
        if (!withheld.isEmpty())
            line += QStringLiteral(" — ") + withheld;
        lines << line;
    }
    return lines;
}

} // namespace DesktopSession
