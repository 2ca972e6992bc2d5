#pragma once

#include <csignal>
#include <iterator>

// While alive, Ctrl+C, SIGTERM and SIGHUP only raise a flag, so a command-line verb can stop its
// work at a safe point (no half-written file) instead of ending in the middle of it.
class InterruptCatcher
{
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher &) = delete;
    InterruptCatcher &operator=(const InterruptCatcher &) = delete;

    /// True once one of the signals arrived while this catcher was alive.
    static bool interrupted();

private:
    static constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[std::size(caught)] = {};
};
