#pragma once

#include "common/KorError.h"

#include <QAbstractSocket>
#include <QString>

// The chat's socket failures in the suite's own words: the platform's texts are English, or
// half-translated, depending on the machine.
namespace ChatErrors {
/// A Spanish sentence for `error`.
QString text(QAbstractSocket::SocketError error);
/// A "SocketError" with that sentence; `port` is named when it is not negative.
KorError socketError(QAbstractSocket::SocketError error, int port = -1);
} // namespace ChatErrors
