#pragma once

#include <QString>

// What the session the suite runs in withholds from a desktop service, in Spanish, with what
// the user can do about it (another session, the desktop's own settings). The tools show it;
// empty when nothing is withheld.
class SessionNotice
{
public:
    QString sessionNotice() const { return m_sessionNotice; }
    void setSessionNotice(const QString &notice) { m_sessionNotice = notice; }

private:
    QString m_sessionNotice;
};
