/*
 * Dispatches socket readiness through epoll on the calling thread. Each watched descriptor has one
 * handler in a map, and the descriptor number stored in the epoll event is the key that leads back
 * to it. The loop alternates between testing its end condition, waiting, calling handlers and
 * running the optional tick.
 */
#include "EventLoop.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include <sys/epoll.h>
#include <unistd.h>

int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

EventLoop::EventLoop() : m_epoll(epoll_create1(EPOLL_CLOEXEC))
{}

EventLoop::~EventLoop()
{
    ::close(m_epoll);
}

void EventLoop::watch(int fd, uint32_t events, Handler handler)
{
    m_handlers[fd] = std::move(handler);
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e);
}

void EventLoop::change(int fd, uint32_t events)
{
    epoll_event e{};
    e.events = events;
    e.data.fd = fd;
    epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &e);
}

void EventLoop::unwatch(int fd)
{
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_handlers.erase(fd);
}

bool EventLoop::runUntil(const std::function<bool()> &done, int timeoutMs,
                         const std::function<void()> &tick, int tickMs)
{
    const int64_t end = nowNs() + int64_t(timeoutMs) * 1000000;
    std::vector<epoll_event> ready(256);
    while (!done()) {
        const int64_t left = end - nowNs();
        if (left <= 0)
            return false;
        // Adding 1 after the division keeps the wait from becoming 0, which would spin: with
        // 400000 ns left it is 1 ms.
        const int wait = tick ? std::min(tickMs, int(left / 1000000) + 1) : int(left / 1000000) + 1;
        const int n = epoll_wait(m_epoll, ready.data(), int(ready.size()), wait);
        for (int i = 0; i < n; ++i) {
            // A handler called earlier in this batch may have unwatched this descriptor; its event
            // then finds no entry and is dropped.
            const auto it = m_handlers.find(ready[i].data.fd);
            if (it != m_handlers.end()) {
                Handler handler = it->second; // the handler may unwatch itself
                handler(ready[i].events);
            }
        }
        if (tick)
            tick();
    }
    return true;
}
