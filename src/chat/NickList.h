#pragma once

#include <QString>
#include <QStringList>

// The participant list as the window shows it: the last list the host sent, shown a moment
// after it arrives, and the name last clicked, whom "Expulsar" means.
class NickList
{
public:
    /// A list as received on the nick channel; it replaces the one before.
    void receive(const QString &text) { m_received = text; }
    /// The entries of the last list received, one per line, in order.
    QStringList entries() const;
    void choose(const QString &nick) { m_chosen = nick; }
    /// The name last clicked; empty when none was.
    const QString &chosen() const { return m_chosen; }

private:
    QString m_received;
    QString m_chosen;
};
