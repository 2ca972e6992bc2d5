#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

// The bench's own loop over raw sockets: both servers' participants are served by the same code,
// and sockets that carry nothing during a measurement are left out of it.
class EventLoop
{
public:
    using Handler = std::function<void(uint32_t events)>;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop &) = delete;
    EventLoop &operator=(const EventLoop &) = delete;

    void watch(int fd, uint32_t events, Handler handler);
    void change(int fd, uint32_t events);
    void unwatch(int fd);
    /// Handles events until `done` holds or `timeoutMs` passes; `tick`, when set, runs at least
    /// every `tickMs`. True when `done` held.
    bool runUntil(const std::function<bool()> &done, int timeoutMs,
                  const std::function<void()> &tick = {}, int tickMs = 1);

private:
    int m_epoll;
    std::unordered_map<int, Handler> m_handlers;
};

/// Monotonic time in nanoseconds.
int64_t nowNs();
