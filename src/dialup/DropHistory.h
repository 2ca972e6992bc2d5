#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The history of the connection's drops and of the redials: one CSV file the report reads and
// exports. Every change replaces the whole file (written beside it, then renamed), so a crash
// or a full disk never leaves half a history.
class DropHistory
{
public:
    /// Records kept; older ones leave the file as new ones come.
    static constexpr int RecordLimit = 1000;
    /// Bytes read at most from the end of the file.
    static constexpr qint64 ReadLimit = 1 << 20;

    enum class Kind { Drop, Redial };

    struct Record
    {
        Kind kind = Kind::Drop;
        QDateTime start;
        QDateTime end; // invalid while the drop or the redial lasts
        QString profile;
        QString reason; // NetworkManager's reason for a drop, the outcome of a redial
    };

    explicit DropHistory(QString path = defaultPath());

    /// $XDG_STATE_HOME/korvanix/cortes-conexion.csv (default
    /// ~/.local/state/korvanix/cortes-conexion.csv).
    static QString defaultPath();
    QString path() const { return m_path; }

    /// A record whose fields hold more line breaks than this is taken for damage.
    static constexpr int RecordLines = 16;

    /// The records, oldest first; a damaged line is skipped and the records around it kept.
    /// Throws InOutError (naming the file) when the file is a link, a FIFO, a device or a
    /// folder, or cannot be read; no file is no records.
    QList<Record> records() const;
    /// Adds `record` at the end; false (errno set) when the file could not be written. Throws
    /// as records() does, and then writes nothing.
    bool append(const Record &record);
    /// Ends the last record of `kind` that has not ended: `end` and, when not empty, `reason`.
    /// True also when there was none to end; false when the file could not be written. Throws
    /// as records() does, and then writes nothing.
    bool finish(Kind kind, const QDateTime &end, const QString &reason = {});

    /// The records as the history keeps them: a header line, then one line per record.
    static QByteArray csv(const QList<Record> &records);
    /// The same for a spreadsheet: a cell that would start a formula (=, +, -, @, tab, CR at
    /// its start) begins with an apostrophe, so it shows as the text it is.
    static QByteArray spreadsheetCsv(const QList<Record> &records);
    /// "H:MM:SS" from start to end; empty while the record lasts.
    static QString duration(const Record &record);
    static QString kindName(Kind kind);

private:
    enum class Cells { AsTheyAre, Inert };
    static QByteArray csv(const QList<Record> &records, Cells cells);
    bool write(QList<Record> records) const;

    QString m_path;
};
