#pragma once

#include <QString>

// The marker that tells a second copy of the suite that one is already running: an exclusive
// flock on a file, which the kernel drops when the holder ends, however it ends.
class SingleInstance
{
public:
    explicit SingleInstance(QString path = defaultPath());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    /// $XDG_RUNTIME_DIR/korvanix, else a file in a private per-user folder of the temporary
    /// folder (the user's state folder when that name was taken by someone else).
    static QString defaultPath();

    /// True when another process holds the marker. Otherwise this process holds it from now on
    /// (a marker that cannot be made at all does not stop the suite).
    bool anotherIsRunning();

private:
    void release();

    QString m_path;
    int m_fd = -1;
};
