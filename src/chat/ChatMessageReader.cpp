/*
 * Sorts a message into emoticon, own echo or plain line by its prefix alone, testing for an
 * emoticon first.
 */
#include "chat/ChatMessageReader.h"

#include "chat/ChatProtocol.h"

ChatMessageReader::Message ChatMessageReader::read(const QString &text) const
{
    Message message;
    message.text = text;
    if (ChatProtocol::isEmoticon(text)) {
        const qsizetype start = ChatProtocol::emoticonPrefix().size();
        message.kind = Kind::Emoticon;
        message.digits = text.mid(start, 3);
        message.nick = text.mid(start + 3);
        // Checked by hand because toInt would also take a sign or blanks, as in "-12".
        // "/motic007Ana" gives picture 7 and nick "Ana"; "/motic067" gives -1, as pictures end at
        // 66.
        bool ok = message.digits.size() == 3;
        for (const QChar c : message.digits)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int number = ok ? message.digits.toInt() : -1;
        message.picture = number < ChatProtocol::emoticonCount ? number : -1;
    } else if (text.startsWith(ChatProtocol::linePrefix(m_ownNick)) ||
               (!m_earlierNick.isEmpty() &&
                text.startsWith(ChatProtocol::linePrefix(m_earlierNick)))) {
        message.kind = Kind::OwnEcho;
    }
    return message;
}
