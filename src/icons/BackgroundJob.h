#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

// One job at a time on a thread of its own, so that a window stays painted and can be closed
// while a file is read or written. What the job delivers runs on the owner's thread, in order,
// unless a newer job has started meanwhile.
class BackgroundJob : public QObject
{
public:
    using Delivery = std::function<void()>;
    using Deliver = std::function<void(Delivery)>;
    /// The job; `stop` turns true when it should end early.
    using Job = std::function<void(const Deliver &deliver, const std::atomic<bool> &stop)>;

    using QObject::QObject;
    /// Stops the job and waits for it.
    ~BackgroundJob() override;

    /// Runs `job`, stopping and waiting for one still running, whose deliveries are dropped.
    void start(Job job);
    /// Asks the running job to stop and waits for it.
    void stop();
    /// True from start() until the job has ended and everything it delivered has run.
    bool isRunning() const { return m_running; }

private:
    std::thread m_worker;
    std::atomic<bool> m_stop = false;
    int m_generation = 0; // touched on the owner's thread only
    bool m_running = false;
};
