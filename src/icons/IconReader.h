#pragma once

#include "icons/IconImage.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackgroundJob;

// Lists the icons of one file on a worker thread. What it finds arrives in order as signals on
// the thread that owns it.
class IconReader : public QObject
{
    Q_OBJECT
public:
    static constexpr int side = 32; // of the pictures delivered

    explicit IconReader(QObject *parent = nullptr);
    ~IconReader() override;

    /// Starts reading `path`, stopping a reading still going on; nothing of that one arrives
    /// afterwards.
    void start(const QString &path);
    /// True from start() until finished() or failed() has been emitted.
    bool isReading() const;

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
    BackgroundJob *m_job;
};
