#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// The CRC-32 of byte ranges of open files, in the order they are added, read on a thread of
// its own while the copy of the same bytes goes on, so the sum costs the copy no time.
class BackgroundCrc
{
public:
    BackgroundCrc();
    /// Stops reading and waits for the thread.
    ~BackgroundCrc();
    BackgroundCrc(const BackgroundCrc &) = delete;
    BackgroundCrc &operator=(const BackgroundCrc &) = delete;

    /// Adds `length` bytes of `fd` from `offset`; the file is kept open for the reading, so
    /// the caller may close `fd` at once. Throws InOutError.
    void add(int fd, qint64 offset, qint64 length);
    /// Waits until every range added is read; the CRC of all of them. Throws InOutError when
    /// a range could not be read whole.
    quint32 finish();

private:
    struct Range
    {
        int fd;
        qint64 offset;
        qint64 length;
    };
    void read();
    bool readRange(const Range &range);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Range> m_ranges;
    bool m_closing = false;
    int m_error = 0;
    std::atomic<bool> m_stop{false};
    quint32 m_crc = 0;
    std::thread m_thread;
};
