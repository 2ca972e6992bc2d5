#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <memory>

class QThread;

// Runs one job at a time on a thread of its own and tells the owner's thread when it ends.
class Worker : public QObject
{
    Q_OBJECT
public:
    explicit Worker(QObject *parent = nullptr);
    /// Waits for a running job; stop it first.
    ~Worker() override;

    /// Starts `job`; its result and any error it raises are kept for finish().
    void start(std::function<bool()> job);
    /// Blocks until the job has ended.
    void wait();
    /// After finished(): the job's result, or its error rethrown.
    bool finish();

signals:
    void finished();

private:
    std::unique_ptr<QThread> m_thread;
    bool m_result = false;
    std::exception_ptr m_error;
};
