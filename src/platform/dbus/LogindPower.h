#pragma once

#include <QDBusConnection>
#include <QObject>

// Power and session requests to systemd-logind. Requests are sent without waiting; whether
// logind carries them out is not reported back.
class LogindPower : public QObject
{
    Q_OBJECT

public:
    enum class Request { PowerOff, Halt, Reboot, Hibernate, LogOff };
    Q_ENUM(Request)

    /// Talks to logind on `bus`: the system bus in the suite, a private bus in tests.
    explicit LogindPower(const QDBusConnection &bus, QObject *parent = nullptr);

    /// Sends `request`. An ordinary one gives way to a program that holds a blocking inhibitor
    /// for it (as a program may refuse to close); a forced one is sent regardless and leaves
    /// the decision to logind.
    void request(Request request, bool forced = false);

private:
    void send(Request request);

    QDBusConnection m_bus;
};
