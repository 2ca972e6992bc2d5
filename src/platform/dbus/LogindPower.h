#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;

// Power and session requests to systemd-logind. Requests are sent without waiting; a request
// that a program's inhibitor, polkit or logind refuses is reported through refused().
class LogindPower : public QObject
{
    Q_OBJECT

public:
    enum class Request { PowerOff, Reboot, Hibernate, LogOff };
    Q_ENUM(Request)
    /// What logind can be asked whether this machine and its policy allow.
    enum class Ability { PowerOff, Reboot, Suspend, Hibernate, HybridSleep };
    Q_ENUM(Ability)

    /// Inhibitors read at most from logind's list.
    static constexpr int InhibitorLimit = 1000;

    /// Talks to logind on `bus`: the system bus in the suite, a private bus in tests.
    explicit LogindPower(const QDBusConnection &bus, QObject *parent = nullptr);

    /// Sends `request`. An ordinary one gives way to a program that holds a blocking inhibitor
    /// for it (as a program may refuse to close); a forced one is sent regardless and leaves
    /// the decision to logind.
    void request(Request request, bool forced = false);

    /// Asks logind about every Ability; each answer comes through answered().
    void askAbilities();
    /// From now on tells through sleeping() when logind puts the machine to sleep and wakes it.
    void watchSleep();

signals:
    /// logind's answer for `ability`: "yes", "no" (the policy refuses), "challenge" (polkit
    /// will ask), "na" (the machine cannot); empty when logind gave no readable answer.
    void answered(LogindPower::Ability ability, const QString &answer);
    /// true just before the machine sleeps, false once it has woken.
    void sleeping(bool start);
    /// `request` was not carried out: what refused it, in the user's words.
    void refused(LogindPower::Request request, const QString &text);

private slots:
    void prepareForSleep(const QDBusMessage &message);

private:
    void inhibitorsListed(Request request, const QString &kind, const QDBusMessage &reply);
    void send(Request request);

    QDBusConnection m_bus;
};
