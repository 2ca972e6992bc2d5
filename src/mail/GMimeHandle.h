#pragma once

// GLib names a struct member "signals", which Qt defines as a keyword.
#ifdef signals
#undef signals
#include <gmime/gmime.h>
#define signals Q_SIGNALS
#else
#include <gmime/gmime.h>
#endif

#include <memory>

// Owning handles for GMime's reference-counted objects, and the library's one-time set-up.
namespace GMimeHandle {

struct Unref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};

template <typename T> using Ref = std::unique_ptr<T, Unref>;

/// Takes over a reference the caller owns.
template <typename T> Ref<T> adopt(T *object)
{
    return Ref<T>(object);
}

/// Initialises GMime once per process.
void ensureInitialized();

} // namespace GMimeHandle
