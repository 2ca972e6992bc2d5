/*
 * Passes each hang-up on to one TDialUp that lives as long as this object.
 */
#include "schedule/DialUpHangUp.h"

#include "dialup/TDialUp.h"

DialUpHangUp::DialUpHangUp(const QDBusConnection &bus) : m_dialUp(std::make_unique<TDialUp>(bus))
{}

DialUpHangUp::~DialUpHangUp() = default;

void DialUpHangUp::hangUpAll()
{
    m_dialUp->hangUpAll();
}
