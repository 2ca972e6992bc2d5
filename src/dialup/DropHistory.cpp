/*
 * Keeps the connection's drops and redials as CSV records by reading the file, changing the list
 * in memory and writing the whole file again. append() and finish() both go through records() and
 * then write(), so a read that throws ends the change before anything is written. toRecord() and
 * the private csv() mirror each other and must agree on column order, kind names and time format.
 * The object holds just the path, so a change starts from what the file contains at that moment.
 */
#include "dialup/DropHistory.h"

#include "common/ShutdownHistory.h"
#include "dialup/CsvText.h"

#include <QStringList>

#include <optional>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QByteArray Header = "tipo,inicio,fin,duración,perfil,motivo\r\n";

std::optional<DropHistory::Record> toRecord(const QStringList &fields)
{
    if (fields.size() != 6)
        return std::nullopt;
    DropHistory::Record record;
    if (fields[0] == DropHistory::kindName(DropHistory::Kind::Redial))
        record.kind = DropHistory::Kind::Redial;
    else if (fields[0] != DropHistory::kindName(DropHistory::Kind::Drop))
        return std::nullopt;
    record.start = QDateTime::fromString(fields[1], TimeFormat);
    record.end = QDateTime::fromString(fields[2], TimeFormat);
    // An empty end means the record still lasts, so it is kept; an end with text that is no time
    // refuses the line. The duration in fields[3] is not read, because duration() works it out
    // again from the two times.
    if (!record.start.isValid() || (!fields[2].isEmpty() && !record.end.isValid()))
        return std::nullopt;
    record.profile = fields[4];
    record.reason = fields[5];
    return record;
}

} // namespace

DropHistory::DropHistory(QString path) : m_path(std::move(path))
{}

QString DropHistory::defaultPath()
{
    return ShutdownHistory::stateFolder() + QStringLiteral("/cortes-conexion.csv");
}

QString DropHistory::kindName(Kind kind)
{
    return kind == Kind::Drop ? QStringLiteral("corte") : QStringLiteral("remarcado");
}

QString DropHistory::duration(const Record &record)
{
    if (!record.end.isValid() || !record.start.isValid())
        return {};
    // A clock set back shows no negative time.
    const qint64 seconds = std::max<qint64>(0, record.start.secsTo(record.end));
    // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1:02:05". Hours do not
    // wrap at a day.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QByteArray DropHistory::csv(const QList<Record> &records)
{
    return csv(records, Cells::AsTheyAre);
}

QByteArray DropHistory::spreadsheetCsv(const QList<Record> &records)
{
    return csv(records, Cells::Inert);
}

QByteArray DropHistory::csv(const QList<Record> &records, Cells cells)
{
    const auto cell = [cells](const QString &text) {
        return CsvText::field(cells == Cells::Inert ? CsvText::inert(text) : text);
    };
    QByteArray bytes = Header;
    for (const Record &record : records) {
        bytes += cell(kindName(record.kind)) + ',' + cell(record.start.toString(TimeFormat)) + ',' +
                 cell(record.end.isValid() ? record.end.toString(TimeFormat) : QString()) + ',' +
                 cell(duration(record)) + ',' + cell(record.profile) + ',' + cell(record.reason) +
                 "\r\n";
    }
    return bytes;
}

// The header and, where the start was cut off, the cut line are no records: both are skipped
// as damage is.
QList<DropHistory::Record> DropHistory::records() const
{
    return CsvText::readRecords<Record>(m_path, ReadLimit, RecordLines, RecordLimit, toRecord);
}

bool DropHistory::write(QList<Record> records) const
{
    if (records.size() > RecordLimit)
        records.remove(0, records.size() - RecordLimit);
    return CsvText::replace(m_path, csv(records));
}

bool DropHistory::append(const Record &record)
{
    QList<Record> all = records();
    all << record;
    return write(all);
}

bool DropHistory::finish(Kind kind, const QDateTime &end, const QString &reason)
{
    QList<Record> all = records();
    // Goes from the newest record back, and the first one of this kind decides: if it has ended,
    // nothing is written and an older one still open stays open.
    for (auto record = all.rbegin(); record != all.rend(); ++record) {
        if (record->kind != kind)
            continue;
        if (record->end.isValid())
            return true;
        record->end = end;
        if (!reason.isEmpty())
            record->reason = reason;
        return write(all);
    }
    return true;
}
