/*
 * Reads sender, subject and date out of a raw header block. collect() passes over the lines once
 * and files the raw values under the wanted fields, then parse() has GMime decode them. Every From
 * value contributes senders, but for Subject and Date the last one counts.
 */
#include "mail/HeaderSummary.h"

#include "mail/GMimeHandle.h"
#include "mail/GMimeText.h"

#include <QList>

using GMimeHandle::adopt;

namespace {

// The raw values of one field, in the order they stand, each with its folded lines.
struct Field
{
    const char *name;
    QList<QByteArray> values;
};

// Ignores case and wants the colon right after the name, so "Date" matches "date:" but not
// "Date-Received:".
bool isFieldStart(const QByteArray &line, const char *name)
{
    const qsizetype length = qsizetype(qstrlen(name));
    return line.size() > length && line.at(length) == ':' &&
           qstrnicmp(line.constData(), name, length) == 0;
}

void collect(const QByteArray &header, std::initializer_list<Field *> fields)
{
    Field *current = nullptr;
    qsizetype start = 0;
    while (start < header.size()) {
        qsizetype end = header.indexOf('\n', start);
        if (end < 0)
            end = header.size();
        QByteArray line = header.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // A blank line ends the header; the CR has to be gone by now for a CRLF one to be
        // recognised.
        if (line.isEmpty())
            break;
        // A folded line belongs to the field above it. When that field is not wanted, current is
        // null and the line is dropped; when it is set, a value was just added, so last() has an
        // entry.
        if (line.at(0) == ' ' || line.at(0) == '\t') {
            if (current)
                current->values.last() += "\n" + line;
            continue;
        }
        current = nullptr;
        for (Field *field : fields) {
            if (isFieldStart(line, field->name)) {
                field->values << line.mid(qsizetype(qstrlen(field->name)) + 1);
                current = field;
                break;
            }
        }
    }
}

QString unstructured(const QByteArray &raw)
{
    char *unfolded = g_mime_utils_header_unfold(raw.constData());
    char *decoded = g_mime_utils_header_decode_text(nullptr, unfolded);
    // The unfolded copy is freed here, while take() frees the decoded one.
    g_free(unfolded);
    return GMimeText::take(decoded);
}

} // namespace

HeaderSummary HeaderSummary::parse(const QByteArray &header)
{
    GMimeHandle::ensureInitialized();
    Field from{"From", {}};
    Field subject{"Subject", {}};
    Field date{"Date", {}};
    collect(header, {&from, &subject, &date});

    HeaderSummary summary;
    QStringList senders;
    for (const QByteArray &value : from.values) {
        auto list = adopt(internet_address_list_parse(nullptr, value.constData()));
        senders << GMimeText::addresses(list.get());
    }
    summary.from = senders.join(QStringLiteral(", "));
    if (!subject.values.isEmpty())
        summary.subject = unstructured(subject.values.last());
    if (!date.values.isEmpty()) {
        GDateTime *when = g_mime_utils_header_decode_date(date.values.last().constData());
        summary.date = GMimeText::dateTime(when);
        // dateTime() accepts null but the unref does not, hence the check.
        if (when)
            g_date_time_unref(when);
    }
    return summary;
}
