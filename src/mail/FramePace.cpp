/*
 * Answers true at most once per interval, restarting the clock then.
 */
#include "mail/FramePace.h"

bool FramePace::due()
{
    if (m_sinceDue.isValid() && m_sinceDue.elapsed() < m_intervalMs)
        return false;
    m_sinceDue.start();
    return true;
}
