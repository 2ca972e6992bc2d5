#pragma once

#include <QString>
#include <QStringList>

// How a host tells the others where to connect: its addresses on the local network.
namespace RoomCode {
/// The addresses as the host reads them out, "o" between them; a note when there is none.
QString shown(const QStringList &addresses);
/// What the copy button puts on the clipboard: one address per line.
QString copied(const QStringList &addresses);
} // namespace RoomCode
