#pragma once

#include "icons/IconImage.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>

// Reads the icons of one file on a worker thread, so that a window stays painted and can be
// closed meanwhile. What it finds arrives in order as signals on the thread that owns it.
class IconReader : public QObject
{
    Q_OBJECT
public:
    static constexpr int side = 32; // of the pictures delivered

    explicit IconReader(QObject *parent = nullptr);
    /// Stops the reading and waits for the worker.
    ~IconReader() override;

    /// Starts reading `path`, stopping a reading still going on; nothing of that one arrives
    /// afterwards.
    void start(const QString &path);
    /// True from start() until finished() or failed() has been emitted.
    bool isReading() const { return m_reading; }

signals:
    /// The file holds `count` icons; their pictures follow.
    void opened(int count);
    /// Icons `first` onwards, shrunk to `side` pixels (null where an icon cannot be read), and
    /// the last of them that could be read with its number (nothing when none could).
    void iconsRead(int first, const QList<QImage> &pictures, const std::optional<IconImage> &last,
                   int lastIndex);
    /// Every icon has been read; `limited` when the file asked for more than one file may cost.
    void finished(bool limited);
    /// The file cannot be read; `text` says why, as the error guard shows it.
    void failed(const QString &text);

private:
    void stop();
    void read(const QString &path, int generation);
    /// Runs `delivery` on this object's thread unless a newer reading has started.
    template <typename Delivery> void deliver(int generation, Delivery delivery);

    std::thread m_worker;
    std::atomic<bool> m_stop = false;
    int m_generation = 0; // touched on the owner's thread only
    bool m_reading = false;
};
