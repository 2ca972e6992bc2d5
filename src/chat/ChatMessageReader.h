#pragma once

#include <QString>

#include <utility>

// How a participant reads one message of the main channel.
class ChatMessageReader
{
public:
    enum class Kind { Emoticon, OwnEcho, Line };

    struct Message
    {
        Kind kind = Kind::Line;
        QString text;     // the whole message
        QString digits;   // emoticon: the three characters after "/motic"
        QString nick;     // emoticon: everything after the digits
        int picture = -1; // emoticon: the digits as a picture number, -1 when they are none
    };

    explicit ChatMessageReader(QString ownNick = QString()) : m_ownNick(std::move(ownNick)) {}
    void setOwnNick(const QString &nick)
    {
        m_ownNick = nick;
        m_earlierNick.clear();
    }
    /// From now on `nick`; lines relayed under the nick before still count as the own echo.
    void changeOwnNick(const QString &nick) { m_earlierNick = std::exchange(m_ownNick, nick); }
    const QString &ownNick() const { return m_ownNick; }

    Message read(const QString &text) const;

private:
    QString m_ownNick;
    QString m_earlierNick; // a line sent just before a change of nick comes back under it
};
