#pragma once

#include <QDBusConnection>
#include <QObject>

// How long the session has gone without keyboard or mouse: the screen saver's idle time on the
// session bus, else the idle hint logind keeps for the session. One question at a time.
class SessionIdle : public QObject
{
    Q_OBJECT

public:
    SessionIdle(QDBusConnection sessionBus, QDBusConnection systemBus, QObject *parent = nullptr);

    /// Asks; `answered` follows unless a question is still open.
    void ask();

signals:
    /// Milliseconds without activity; -1 when neither service could tell.
    void answered(qint64 idleMs);

private:
    void askLogind();

    QDBusConnection m_session;
    QDBusConnection m_system;
    bool m_asking = false;
};
