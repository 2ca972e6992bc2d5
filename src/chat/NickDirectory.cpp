/*
 * Keeps two hashes that mirror each other, one by sender and one by nick, so both directions are a
 * single lookup. Registration is the one place that adds pairs, and it updates both together.
 */
#include "chat/NickDirectory.h"

#include "common/QuotedText.h"

bool NickDirectory::isValid(const QString &nick)
{
    if (nick.trimmed().isEmpty())
        return false;
    for (const QChar c : nick) {
        if (c == QLatin1Char('=') || QuotedText::isControl(c))
            return false;
    }
    return true;
}

NickDirectory::Outcome NickDirectory::registerNick(const QString &sender, const QString &nick)
{
    if (!isValid(nick))
        return Outcome::Invalid;
    const auto holder = m_senderByNick.constFind(nick);
    // A sender that registers its own current nick again passes this test.
    if (holder != m_senderByNick.cend() && *holder != sender)
        return Outcome::Taken;
    const auto earlier = m_nickBySender.constFind(sender);
    // Without this removal the old nick would still lead to this sender and stay taken for others.
    if (earlier != m_nickBySender.cend())
        m_senderByNick.remove(*earlier);
    m_nickBySender.insert(sender, nick);
    m_senderByNick.insert(nick, sender);
    return Outcome::Registered;
}

void NickDirectory::clear()
{
    m_nickBySender.clear();
    m_senderByNick.clear();
}

QStringList NickDirectory::entries() const
{
    QStringList list;
    for (auto it = m_nickBySender.cbegin(); it != m_nickBySender.cend(); ++it)
        list.append(it.key() + QLatin1Char('=') + it.value());
    // QHash has no fixed order, so sorting keeps the list stable between calls.
    list.sort();
    return list;
}
