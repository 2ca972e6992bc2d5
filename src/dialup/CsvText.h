#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QList>

#include <functional>
#include <optional>

// The CSV the suite's histories are kept in and exported as: UTF-8, CR LF line ends, a field
// quoted when it holds a comma, a quote or a line break.
namespace CsvText {

/// `text` as one field.
QByteArray field(const QString &text);
/// The text as a spreadsheet should show it: a cell that would start a formula (=, +, -, @,
/// tab or CR first) begins with an apostrophe, so it stays the text it is.
QString inert(const QString &text);

/// The last `limit` bytes of the history file at `path`, as text; empty when there is no file
/// (or no folder for it). Throws InOutError as StateFile::read does: a link, a FIFO, a device
/// or a folder is never opened as a history.
QString readTail(const QString &path, qint64 limit);
/// Replaces the history file at `path` with `bytes`, making its folder first; false (errno
/// set) when it could not be written.
bool replace(const QString &path, const QByteArray &bytes);

/// Hands the fields of each record of `text` to `take`, which says whether they make a good
/// record. A damaged line (a quote that does not open or close a whole field, a quote still
/// open after `lineLimit` line breaks, or fields `take` refuses) costs only itself: reading
/// starts again on the next line. Work is bounded by `lineLimit` times the text's length.
void forEachRecord(const QString &text, int lineLimit,
                   const std::function<bool(const QStringList &)> &take);

/// The newest `recordLimit` records of the history at `path` (its last `limit` bytes read), each
/// made by `parse` from its fields (nullopt: a damaged line, skipped). Throws as readTail().
template <typename Record, typename Parse>
QList<Record> readRecords(const QString &path, qint64 limit, int lineLimit, int recordLimit,
                          Parse parse)
{
    QList<Record> found;
    forEachRecord(readTail(path, limit), lineLimit, [&found, &parse](const QStringList &fields) {
        const std::optional<Record> record = parse(fields);
        if (record)
            found << *record;
        return record.has_value();
    });
    if (found.size() > recordLimit)
        found.remove(0, found.size() - recordLimit);
    return found;
}

} // namespace CsvText
