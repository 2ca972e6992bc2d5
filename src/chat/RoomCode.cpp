/*
 * Joins the addresses for display or for the clipboard; an empty list gives a note in the first
 * case and an empty string in the second.
 */
#include "chat/RoomCode.h"

namespace RoomCode {

QString shown(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return QStringLiteral("sin red local: solo desde este ordenador (127.0.0.1)");
    return addresses.join(QStringLiteral("  o  "));
}

QString copied(const QStringList &addresses)
{
    return addresses.join(QLatin1Char('\n'));
}

} // namespace RoomCode
