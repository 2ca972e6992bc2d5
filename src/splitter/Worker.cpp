/*
 * Runs one job per thread: start() joins the previous thread before clearing the kept result and
 * error, so job and owner never touch them at once, and finish() reads them after joining.
 */
#include "splitter/Worker.h"

#include <QThread>

Worker::Worker(QObject *parent) : QObject(parent)
{}

Worker::~Worker()
{
    wait();
}

void Worker::start(std::function<bool()> job)
{
    wait();
    m_result = false;
    m_error = nullptr;
    m_thread.reset(QThread::create([this, job = std::move(job)] {
        try {
            m_result = job();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over to finish().
            m_error = std::current_exception();
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, &Worker::finished);
    m_thread->start();
}

void Worker::wait()
{
    if (m_thread)
        m_thread->wait();
}

bool Worker::finish()
{
    wait();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    return m_result;
}
