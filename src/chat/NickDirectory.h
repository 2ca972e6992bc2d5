#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Who speaks as what: the nick registered for each sender (a peer address, or the host's own
// client) and the sender behind each nick. A sender has one nick at a time, so the directory
// grows only with the number of senders, and every lookup is one hash probe.
class NickDirectory
{
public:
    enum class Outcome { Registered, Taken, Invalid };

    /// False for a blank nick and for one with "=" or a control character (the lists use "=" and
    /// line breaks as separators).
    static bool isValid(const QString &nick);

    /// Records `nick` for `sender`, replacing its earlier nick; a nick that another sender holds,
    /// letter case counted, is taken. Nothing changes unless the outcome is Registered.
    Outcome registerNick(const QString &sender, const QString &nick);
    /// The nick of `sender`, empty when it has none.
    QString nickOf(const QString &sender) const { return m_nickBySender.value(sender); }
    /// The sender registered as exactly `nick`, empty when there is none.
    QString senderOf(const QString &nick) const { return m_senderByNick.value(nick); }
    int size() const { return int(m_nickBySender.size()); }
    void clear();

    /// sender + "=" + nick for every sender, sorted; for showing, not for lookups.
    QStringList entries() const;

private:
    QHash<QString, QString> m_nickBySender;
    QHash<QString, QString> m_senderByNick;
};
