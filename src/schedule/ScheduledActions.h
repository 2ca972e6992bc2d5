#pragma once

#include <QString>

class AlarmSound;
class ConnectionHangUp;
class LogindPower;

// Carries out the numbered actions of the scheduled action.
class ScheduledActions
{
public:
    enum Action {
        PowerOff = 1,
        ShutDown,
        Restart,
        ForcedShutDown,
        Alarm,
        StartProgram,
        HangUp,
        LogOff,
        Hibernate,
    };

    /// The services must outlive this object.
    ScheduledActions(LogindPower &power, ConnectionHangUp &hangUp, AlarmSound &sound);

    /// Carries out `action`; StartProgram starts `commandLine`, HangUp only hangs up (its
    /// follow-up is the caller's). Alarm returns when its message box is closed. A program
    /// that cannot start is told at once; logind's refusals arrive later, through the power
    /// service. A failed hang-up is not reported. Returns what was told, empty when nothing.
    QString run(Action action, const QString &commandLine);

private:
    LogindPower &m_power;
    ConnectionHangUp &m_hangUp;
    AlarmSound &m_sound;
};
