#include "chat/RoomCode.h"

namespace RoomCode {

QString shown(const QStringList &addresses, int port)
{
    if (addresses.isEmpty())
        return QStringLiteral("sin red local: solo desde este ordenador (127.0.0.1), puerto %1")
            .arg(port);
    return addresses.join(QStringLiteral("  o  ")) + QStringLiteral("   puerto %1").arg(port);
}

QString copied(const QStringList &addresses, int port)
{
    const QString ip =
        addresses.isEmpty() ? QStringLiteral("127.0.0.1") : addresses.join(QStringLiteral(" o "));
    return QStringLiteral("IP: %1\nPuerto: %2").arg(ip).arg(port);
}

} // namespace RoomCode
