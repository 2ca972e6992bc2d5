/*
 * Runs one job at a time on a worker thread and queues its results back to the owner's thread,
 * where deliveries stamped with an older generation number are discarded.
 */
#include "icons/BackgroundJob.h"

BackgroundJob::~BackgroundJob()
{
    // Joined here, while the object the worker delivers to still stands.
    stop();
}

void BackgroundJob::stop()
{
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    // Cleared only after the join, so the old worker cannot miss the request.
    m_stop = false;
}

void BackgroundJob::start(Job job)
{
    stop();
    const int generation = ++m_generation;
    m_running = true;
    const Deliver deliver = [this, generation](Delivery delivery) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, delivery = std::move(delivery)] {
                if (generation == m_generation)
                    delivery();
            },
            Qt::QueuedConnection);
    };
    m_worker = std::thread([this, job = std::move(job), deliver] {
        job(deliver, m_stop);
        deliver([this] { m_running = false; });
    });
}
