/*
 * Composes and takes apart the chat's texts without keeping state. Relaying and splitting mirror
 * each other for ordinary lines, as do writing and reading the participant list.
 */
#include "chat/ChatProtocol.h"

#include "common/Cp1252.h"
#include "common/KorError.h"

namespace ChatProtocol {

void checkPort(int port)
{
    // The nick channel uses the next port, so 65534 is the last that works: 65535 would need
    // 65536.
    if (port < 1 || port > 65534)
        throw KorError(QStringLiteral("SocketError"),
                       QStringLiteral("Puerto %1 fuera de rango (1-65534)").arg(port));
}

QString emoticonCommand(int picture)
{
    return emoticonPrefix() + QStringLiteral("%1").arg(picture, 3, 10, QLatin1Char('0'));
}

bool isEmoticon(const QString &text)
{
    return text.startsWith(emoticonPrefix());
}

QString asSent(const QString &text)
{
    return Cp1252::decode(Cp1252::encode(text));
}

QString linePrefix(const QString &nick)
{
    return QLatin1Char('<') + nick + QStringLiteral(">: ");
}

std::pair<QString, QString> splitRelayedLine(const QString &line)
{
    // For nick Ana and text hola, `end` is 4: the nick is the three characters from 1, and the
    // text starts at 7.
    const qsizetype end = line.indexOf(QStringLiteral(">: "));
    if (!line.startsWith(QLatin1Char('<')) || end < 0)
        return {QString(), line};
    return {line.mid(1, end - 1), line.mid(end + 3)};
}

QString relayed(const QString &nick, const QString &text)
{
    // An emoticon carries the nick behind its digits, as in "/motic007Ana", which is where
    // ChatMessageReader looks for it.
    return isEmoticon(text) ? text + nick : linePrefix(nick) + text;
}

QString participantList(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QStringLiteral("\r\n");
    return text;
}

QStringList readParticipantList(const QString &text)
{
    // Two terminated entries split into three pieces, the last one empty. An empty text splits
    // into one empty piece, so it ends as an empty list.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The list ends with CR LF, so the last piece is what follows the last line.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace ChatProtocol
