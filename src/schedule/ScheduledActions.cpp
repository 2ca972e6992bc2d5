#include "schedule/ScheduledActions.h"

#include "common/Prompter.h"
#include "platform/dbus/LogindPower.h"
#include "schedule/AlarmSound.h"
#include "schedule/ConnectionHangUp.h"
#include "schedule/ProgramLauncher.h"

ScheduledActions::ScheduledActions(LogindPower &power, ConnectionHangUp &hangUp, AlarmSound &sound)
    : m_power(power), m_hangUp(hangUp), m_sound(sound)
{}

QString ScheduledActions::run(Action action, const QString &commandLine)
{
    using Request = LogindPower::Request;
    switch (action) {
    case PowerOff:
    case ShutDown:
        m_power.request(Request::PowerOff);
        break;
    case Restart:
        m_power.request(Request::Reboot);
        break;
    case ForcedShutDown:
        m_power.request(Request::PowerOff, true);
        break;
    case Alarm:
        m_sound.start();
        Prompter::instance().message(QStringLiteral("Es la hora"));
        m_sound.stop();
        break;
    case StartProgram:
        if (const QString failure = ProgramLauncher::start(commandLine); !failure.isEmpty()) {
            Prompter::instance().message(failure);
            return failure;
        }
        break;
    case HangUp:
        m_hangUp.hangUpAll();
        break;
    case LogOff:
        m_power.request(Request::LogOff);
        break;
    case Hibernate:
        m_power.request(Request::Hibernate);
        break;
    }
    return {};
}
