#pragma once

#include <QDateTime>
#include <QString>

// The shutdown log "dts.cort": the last recorded moment, as INI section "crt" with the keys
// "hora" and "fecha". Each record replaces the whole file and is on the disk when it returns,
// so a power cut loses at most the moment being written.
class ShutdownLogFile
{
public:
    explicit ShutdownLogFile(QString path);

    /// $XDG_STATE_HOME/korvanix/dts.cort (default ~/.local/state/korvanix/dts.cort).
    static QString defaultPath();

    const QString &path() const { return m_path; }
    bool exists() const;

    /// Records the moment, creating the folder when missing. Throws IniError.
    void record(const QString &time, const QString &date);

    struct Moment
    {
        QString time;
        QString date;
    };
    /// The recorded moment; "---" for each part the file, section or key lacks. Throws
    /// InOutError when the log is no regular file or cannot be read.
    Moment last() const;

    /// When the last moment was recorded (the file's modification time); invalid without a file.
    QDateTime lastWritten() const;

    /// Deletes the file. Throws InOutError.
    void remove();

private:
    QString m_path;
};
