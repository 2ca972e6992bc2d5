/*
 * Reads the portal's shortcut list from a D-Bus value into bounded C++ data and words a failed
 * request for the user. The two stream operators carry one (sa{sv}) entry; read() checks the
 * signature of the whole list first and then takes the entries one by one through the reading
 * operator.
 */
#include "platform/portal/PortalShortcuts.h"

#include <QDBusMetaType>

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcuts::Shortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcuts::Shortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace PortalShortcuts {

namespace {
constexpr int mostShortcuts = 64;
constexpr int longestId = 256;
} // namespace

void registerTypes()
{
    // Registration lets both types travel as D-Bus arguments inside a QVariant; the list is
    // marshalled through its element's operators.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<List>();
}

List read(const QVariant &value)
{
    if (!value.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})"))
        return {};
    List list;
    argument.beginArray();
    while (!argument.atEnd()) {
        Shortcut shortcut;
        argument >> shortcut;
        // Entries over a limit are still read in full before they are dropped, because the loop
        // ends only when the array is used up: of 70 valid entries the first 64 stay.
        if (list.size() < mostShortcuts && shortcut.id.size() <= longestId)
            list.append(shortcut);
    }
    argument.endArray();
    return list;
}

QString failure(const PortalRequest::Answer &answer)
{
    if (answer.outcome == PortalRequest::Answer::Outcome::Refused)
        return QStringLiteral("Has rechazado en el escritorio los atajos de teclado globales de "
                              "Korvanix. Para tenerlos, vuelve a abrir la herramienta y acéptalos "
                              "en el diálogo del escritorio.");
    return QStringLiteral("El portal de atajos globales del escritorio no ha dado las teclas "
                          "(%1). Para tenerlas, entra en una sesión X11.")
        .arg(answer.error);
}

} // namespace PortalShortcuts
