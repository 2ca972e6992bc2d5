#include "dialup/CsvText.h"

#include "common/AtomicFile.h"
#include "common/StateFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace CsvText {

QByteArray field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') &&
        !bytes.contains('\r'))
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QString inert(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

namespace {

// The fields of the record that starts at `at`, the start of a line; `at` moves past the
// record's line break. As field() writes them, a quote opens only a whole field and a field
// ends where its closing quote does; anything else is damage: nullopt.
std::optional<QStringList> recordFields(const QString &text, qsizetype &at, int lineLimit)
{
    QStringList found;
    QString current;
    bool quoted = false;
    bool closed = false; // a quoted field has just ended
    int breaks = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (quoted) {
            if (c == QLatin1Char('\n') && ++breaks > lineLimit)
                return std::nullopt;
            if (c != QLatin1Char('"')) {
                current += c;
            } else if (at + 1 < text.size() && text[at + 1] == QLatin1Char('"')) {
                current += text[++at];
            } else {
                quoted = false;
                closed = true;
            }
        } else if (c == QLatin1Char(',')) {
            found << current;
            current.clear();
            closed = false;
        } else if (c == QLatin1Char('\n')) {
            ++at;
            break;
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (closed || (c == QLatin1Char('"') && !current.isEmpty())) {
            return std::nullopt;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else {
            current += c;
        }
    }
    if (quoted)
        return std::nullopt;
    found << current;
    return found;
}

} // namespace

QString readTail(const QString &path, qint64 limit)
{
    // No folder for it yet (or a file in the folder's place): no history, and writing says why.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return {};
    const auto contents = StateFile::read(path, limit, StateFile::Part::Tail);
    return contents ? QString::fromUtf8(contents->bytes) : QString();
}

bool replace(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && AtomicFile::replace(path, bytes);
}

void forEachRecord(const QString &text, int lineLimit,
                   const std::function<bool(const QStringList &)> &take)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype line = at;
        if (const auto fields = recordFields(text, at, lineLimit); fields && take(*fields))
            continue;
        at = text.indexOf(QLatin1Char('\n'), line);
        at = at < 0 ? text.size() : at + 1;
    }
}

} // namespace CsvText
