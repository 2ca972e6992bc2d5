/*
 * Runs GMime's set-up once, through a function-local static's initialiser.
 */
#include "mail/GMimeHandle.h"

namespace GMimeHandle {

void ensureInitialized()
{
    static const bool initialized = [] {
        g_mime_init();
        return true;
    }();
    (void)initialized;
}

} // namespace GMimeHandle
