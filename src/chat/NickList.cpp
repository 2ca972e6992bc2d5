/*
 * Parses the stored text anew on each call, so the entries follow the last list received.
 */
#include "chat/NickList.h"

#include "chat/ChatProtocol.h"

QStringList NickList::entries() const
{
    return ChatProtocol::readParticipantList(m_received);
}
