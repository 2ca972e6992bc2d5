#include "clicker/CornerStop.h"

#include "platform/SyntheticInput.h"

#include <QTimer>

namespace {
constexpr int pollMilliseconds = 50;

bool inCorner(QPoint point)
{
    // A pointer pushed into the corner stops on its pixel; one pixel of slack for a shaky hand.
    return point.x() <= 1 && point.y() <= 1;
}
} // namespace

CornerStop::CornerStop(const SyntheticInput &input, QObject *parent)
    : QObject(parent), m_input(input), m_poll(new QTimer(this))
{
    m_poll->setInterval(pollMilliseconds);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (holding() && m_inCorner.elapsed() >= holdMilliseconds) {
            stop();
            emit held();
        }
    });
}

void CornerStop::start()
{
    m_inCorner.invalidate();
    m_playerPoint.reset();
    m_poll->start();
}

void CornerStop::stop()
{
    m_poll->stop();
}

void CornerStop::playerMovedTo(QPoint point)
{
    m_playerPoint = point;
}

bool CornerStop::holding()
{
    if (!m_poll->isActive())
        return false;
    const std::optional<QPoint> pointer = m_input.cursorPosition();
    if (pointer != m_playerPoint)
        m_playerPoint.reset(); // the user has moved it
    if (!pointer || !inCorner(*pointer) || m_playerPoint) {
        m_inCorner.invalidate();
        return false;
    }
    if (!m_inCorner.isValid())
        m_inCorner.start();
    return true;
}
