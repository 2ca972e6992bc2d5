/*
 * Keeps the history as a CSV file that is read whole, changed in memory and written back. append()
 * and finish() both go through records(), which parses the tail of the file, and write(), which
 * trims the list and replaces the file with what csv() builds. Nothing is cached between calls, so
 * the file holds the only state. field() and fields() are the two halves of the quoting and must
 * agree.
 */
#include "dialup/DropHistory.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// csv() and records() share this format: a stored time that does not match it parses as invalid,
// and a record without a valid start is dropped on reading.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QByteArray Header = "tipo,inicio,fin,duración,perfil,motivo\r\n";

// Quotes only when needed: the text a"b becomes "a""b", while plain text is returned as it is.
QByteArray field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') &&
        !bytes.contains('\r'))
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

// One CSV line of `text` from `at` on; `at` ends past its line break.
QStringList fields(const QString &text, qsizetype &at)
{
    QStringList found;
    QString current;
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        // Inside quotes, commas and line breaks are text; a doubled quote yields one quote, a
        // single one closes the field.
        if (quoted) {
            if (c != QLatin1Char('"'))
                current += c;
            else if (at + 1 < text.size() && text[at + 1] == QLatin1Char('"'))
                current += text[++at];
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            found << current;
            current.clear();
        } else if (c == QLatin1Char('\n')) {
            ++at;
            break;
        } else if (c != QLatin1Char('\r')) {
            current += c;
        }
    }
    // The last field has no comma after it, so an empty line gives one empty field, which
    // records() rejects by its count.
    found << current;
    return found;
}

} // namespace

DropHistory::DropHistory(QString path) : m_path(std::move(path))
{}

QString DropHistory::defaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable gives an empty text, which is not absolute, so it takes the default just
    // as a relative path does.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/korvanix/cortes-conexion.csv");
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
    // 3725 seconds give 1:02:05; hours are not padded and may pass 24.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QByteArray DropHistory::csv(const QList<Record> &records)
{
    QByteArray bytes = Header;
    for (const Record &record : records) {
        bytes += field(kindName(record.kind)) + ',' + field(record.start.toString(TimeFormat)) +
                 ',' + field(record.end.isValid() ? record.end.toString(TimeFormat) : QString()) +
                 ',' + field(duration(record)) + ',' + field(record.profile) + ',' +
                 field(record.reason) + "\r\n";
    }
    return bytes;
}

QList<DropHistory::Record> DropHistory::records() const
{
    QList<Record> found;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    const qint64 skipped = std::max<qint64>(0, file.size() - ReadLimit);
    file.seek(skipped);
    const QString text = QString::fromUtf8(file.read(ReadLimit));
    qsizetype at = 0;
    fields(text, at); // the header, or the cut line where the start was skipped
    while (at < text.size()) {
        const QStringList line = fields(text, at);
        if (line.size() != 6)
            continue;
        Record record;
        // Any other text in the first column reads as a drop. The duration column is ignored,
        // since csv() works it out again from the two times.
        record.kind = line[0] == kindName(Kind::Redial) ? Kind::Redial : Kind::Drop;
        record.start = QDateTime::fromString(line[1], TimeFormat);
        record.end = QDateTime::fromString(line[2], TimeFormat);
        record.profile = line[4];
        record.reason = line[5];
        if (record.start.isValid())
            found << record;
    }
    if (found.size() > RecordLimit)
        found.remove(0, found.size() - RecordLimit);
    return found;
}

bool DropHistory::write(QList<Record> records) const
{
    if (records.size() > RecordLimit)
        records.remove(0, records.size() - RecordLimit);
    return QDir().mkpath(QFileInfo(m_path).absolutePath()) &&
           AtomicFile::replace(m_path, csv(records));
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
    for (auto record = all.rbegin(); record != all.rend(); ++record) {
        if (record->kind != kind)
            continue;
        // Only the newest record of the kind is looked at. When it has already ended, the file is
        // left untouched.
        if (record->end.isValid())
            return true;
        record->end = end;
        if (!reason.isEmpty())
            record->reason = reason;
        return write(all);
    }
    return true;
}
