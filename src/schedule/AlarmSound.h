#pragma once

// The alarm of the scheduled action: a sound repeated until stopped.
class AlarmSound
{
public:
    virtual ~AlarmSound() = default;

    /// Starts the sound in a loop; a machine that cannot play it stays silent.
    virtual void start() = 0;
    virtual void stop() = 0;
};
