#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// What Vigilia did: every arming, firing, refusal and cancellation, one CSV line each, in the
// state folder. Every change replaces the whole file (written beside it, then renamed).
class ActionHistory
{
public:
    /// Lines kept; older ones leave the file as new ones come.
    static constexpr int RecordLimit = 1000;
    /// Bytes read at most from the end of the file.
    static constexpr qint64 ReadLimit = 256 * 1024;

    enum class Event { Armed, Fired, Refused, Cancelled };

    struct Record
    {
        QDateTime at;
        Event event = Event::Armed;
        QString action; // the option's caption
        QString target; // the armed time, "HH:mm"
        QString detail; // why it was refused or cancelled, or what it did
    };

    explicit ActionHistory(QString path = defaultPath());

    /// The state folder + "/vigilia.csv".
    static QString defaultPath();
    QString path() const { return m_path; }

    /// The records, oldest first; a damaged line is skipped. Throws InOutError (naming the
    /// file) when it is a link, a FIFO, a device or a folder, or cannot be read.
    QList<Record> records() const;
    /// Adds `record`; false (errno set) when the file could not be written. Throws as
    /// records() does, and then writes nothing.
    bool append(const Record &record);

    static QString eventName(Event event);
    /// The records for a spreadsheet: a header line, then one line per record, no cell that
    /// starts a formula.
    static QByteArray spreadsheetCsv(const QList<Record> &records);

private:
    static QByteArray csv(const QList<Record> &records, bool inert);

    QString m_path;
};
