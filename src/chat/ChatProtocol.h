#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// The texts that travel on the two chat channels. Everything here is what peers running the
// Windows program send and expect, byte for byte once encoded as Windows-1252.
namespace ChatProtocol {
inline constexpr int defaultPort = 2002;
inline constexpr int maxNickLength = 9;
inline constexpr int emoticonCount = 67;

inline QString emoticonPrefix()
{
    return QStringLiteral("/motic");
}
inline QString kickNotice()
{
    return QStringLiteral("El Moderador del chat te ha EXPULSADO");
}
inline QString nickRefusal()
{
    return QStringLiteral("Ya hay alguien con ese nick, cambiatelo y vuelve a intentarlo.");
}
/// The first line of the earlier lines a participant who joins is sent.
inline QString historyHeader()
{
    return QStringLiteral("Lo último que se dijo antes de que llegaras:");
}

/// Throws KorError unless `port` and `port` + 1 are both TCP ports.
void checkPort(int port);
/// "/motic" + the picture number as three digits ("/motic007").
QString emoticonCommand(int picture);
/// True for a main-channel text that starts with "/motic".
bool isEmoticon(const QString &text);
/// What the server relays for `text` received from a participant registered as `nick`.
QString relayed(const QString &nick, const QString &text);
/// `text` as the wire carries it: what Windows-1252 cannot hold becomes "?".
QString asSent(const QString &text);
/// "<" + nick + ">: ", the prefix of a relayed line.
QString linePrefix(const QString &nick);
/// The nick and the text of a relayed line; the whole text and no nick when it has no prefix.
std::pair<QString, QString> splitRelayedLine(const QString &line);
/// Every entry followed by CR LF; an empty list is an empty text.
QString participantList(const QStringList &entries);
/// The entries of a received participant list, one per line.
QStringList readParticipantList(const QString &text);
} // namespace ChatProtocol
