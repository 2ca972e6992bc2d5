#pragma once

#include <QString>
#include <QStringList>

// How a host tells the others where to connect: its addresses on the local network and the port,
// as the others type them into "La IP del servidor:" and "Puerto:".
namespace RoomCode {
/// The addresses as the host reads them out, "o" between them, then the port; a note when
/// there is no address.
QString shown(const QStringList &addresses, int port);
/// What the copy button puts on the clipboard: a line "IP: " with the addresses, a line
/// "Puerto: " with the port.
QString copied(const QStringList &addresses, int port);
} // namespace RoomCode
