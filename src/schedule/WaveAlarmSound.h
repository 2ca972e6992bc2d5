#pragma once

#include "schedule/AlarmSound.h"

#include <QString>

#include <memory>

class QSoundEffect;

// "SONIDO1" from the program's resources, played through the sound output.
class WaveAlarmSound : public AlarmSound
{
public:
    WaveAlarmSound();
    ~WaveAlarmSound() override;

    void start() override;
    void stop() override;

    /// The resource the sound is played from.
    static QString source();

private:
    std::unique_ptr<QSoundEffect> m_effect;
};
