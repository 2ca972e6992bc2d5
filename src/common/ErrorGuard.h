#pragma once

#include "common/KorError.h"

#include <exception>
#include <type_traits>
#include <utility>

// The one place that turns an escaped error into the suite's message box.
namespace ErrorGuard {
/// "Error:" + CR + "(" + class + ") " + message.
QString text(const KorError &error);
/// Shows `error` through the Prompter.
void report(const KorError &error);
/// Reports the exception in flight; call only inside a catch block.
void reportCurrent() noexcept;

/// Runs `body`; an error it raises is reported and does not propagate.
template <typename Body> void run(Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        reportCurrent();
    }
}

/// Wraps a slot body so that Qt's frames never see an exception:
/// connect(button, &QPushButton::clicked, this, ErrorGuard::guarded([this] { ... }));
/// The body takes all of the signal's arguments or none.
template <typename Body> auto guarded(Body body)
{
    return [body = std::move(body)](auto &&...args) {
        run([&] {
            if constexpr (std::is_invocable_v<const Body &, decltype(args)...>)
                body(std::forward<decltype(args)>(args)...);
            else
                body();
        });
    };
}
} // namespace ErrorGuard
