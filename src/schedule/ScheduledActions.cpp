/*
 * Maps each action number to one call on the power service, the hang-up, the alarm sound or the
 * program launcher. It keeps no state of its own beyond references to those services.
 */
#include "schedule/ScheduledActions.h"

#include "common/Prompter.h"
#include "platform/dbus/LogindPower.h"
#include "schedule/AlarmSound.h"
#include "schedule/ConnectionHangUp.h"
#include "schedule/ProgramLauncher.h"

ScheduledActions::ScheduledActions(LogindPower &power, ConnectionHangUp &hangUp, AlarmSound &sound)
    : m_power(power), m_hangUp(hangUp), m_sound(sound)
{}

void ScheduledActions::run(Action action, const QString &commandLine)
{
    using Request = LogindPower::Request;
    // PowerOff and ShutDown send the same request; ForcedShutDown differs from them only by the
    // extra true. A value outside the enum matches no case and does nothing.
    switch (action) {
    case PowerOff:
        return m_power.request(Request::PowerOff);
    case ShutDown:
        return m_power.request(Request::PowerOff);
    case Restart:
        return m_power.request(Request::Reboot);
    case ForcedShutDown:
        return m_power.request(Request::PowerOff, true);
    case Alarm:
        m_sound.start();
        // The message blocks, so the loop started above sounds until the user closes the box.
        Prompter::instance().message(QStringLiteral("Es la hora"));
        m_sound.stop();
        return;
    case StartProgram:
        if (const QString failure = ProgramLauncher::start(commandLine); !failure.isEmpty())
            Prompter::instance().message(failure);
        return;
    case HangUp:
        return m_hangUp.hangUpAll();
    case LogOff:
        return m_power.request(Request::LogOff);
    case Hibernate:
        return m_power.request(Request::Hibernate);
    }
}
