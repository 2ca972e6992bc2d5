/*
 * Swaps in signal handlers for the object's lifetime and restores the previous ones afterwards;
 * the flag is shared by the whole process.
 */
#include "common/InterruptCatcher.h"

namespace {

volatile std::sig_atomic_t raised = 0;

void onInterrupt(int)
{
    raised = 1;
}

} // namespace

InterruptCatcher::InterruptCatcher()
{
    // Cleared before the handlers go in, so a signal arriving during set-up is kept.
    raised = 0;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(caught); ++i)
        ::sigaction(caught[i], &action, &m_previous[i]);
}

InterruptCatcher::~InterruptCatcher()
{
    for (std::size_t i = 0; i < std::size(caught); ++i)
        ::sigaction(caught[i], &m_previous[i], nullptr);
}

bool InterruptCatcher::interrupted()
{
    return raised != 0;
}
