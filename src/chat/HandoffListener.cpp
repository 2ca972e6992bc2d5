/*
 * Gives each accepted descriptor to the taker, or closes it when none is set so that it does not
 * leak.
 */
#include "chat/HandoffListener.h"

#include <unistd.h>

void HandoffListener::incomingConnection(qintptr descriptor)
{
    if (m_taker)
        m_taker(int(descriptor));
    else
        ::close(int(descriptor));
}
