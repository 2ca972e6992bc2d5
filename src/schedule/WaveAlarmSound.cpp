#include "schedule/WaveAlarmSound.h"

#include <QSoundEffect>
#include <QUrl>

// The sound lives in this static library; its initialiser is kept by calling it (again and
// again does no harm: a registered resource is not added twice).
static void initScheduleResources()
{
    Q_INIT_RESOURCE(schedule);
}

WaveAlarmSound::WaveAlarmSound() = default;

WaveAlarmSound::~WaveAlarmSound() = default;

QString WaveAlarmSound::source()
{
    initScheduleResources();
    return QStringLiteral(":/schedule/SONIDO1.wav");
}

void WaveAlarmSound::start()
{
    // Made on first use: a machine without sound output never pays for it.
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl(QStringLiteral("qrc") + source()));
        m_effect->setLoopCount(QSoundEffect::Infinite);
    }
    if (m_effect->status() != QSoundEffect::Error)
        m_effect->play();
}

void WaveAlarmSound::stop()
{
    if (m_effect)
        m_effect->stop();
}
