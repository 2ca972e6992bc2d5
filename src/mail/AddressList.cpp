/*
 * Turns a typed recipient list into mailboxes and finds the first entry that cannot be used as an
 * address. Both jobs rest on separators(), so they agree on where an entry ends: parse() rewrites
 * those positions as commas before GMime reads the text, while firstUnusable() cuts the text there
 * and passes each piece back through parse().
 */
#include "mail/GMimeHandle.h"
#include "mail/MailAddress.h"

namespace {

// Where the entries of a typed list end: commas, and semicolons, which end groups in RFC 5322
// but which users type between addresses; never inside quotes or angle brackets.
QList<qsizetype> separators(const QString &text)
{
    QList<qsizetype> found;
    bool quoted = false;
    int angle = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes a backslash escapes the next character, so both are stepped over;
        // otherwise an escaped quote would end the quoted part early.
        if (c == QLatin1Char('\\') && quoted) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('<')) {
            ++angle;
        } else if (!quoted && c == QLatin1Char('>') && angle > 0) {
            // A stray ">" is ignored at depth 0, because a negative depth would hide the
            // separators after it.
            --angle;
        } else if (!quoted && angle == 0 && (c == QLatin1Char(';') || c == QLatin1Char(','))) {
            found << i;
        }
    }
    return found;
}

QString semicolonsAsCommas(const QString &text)
{
    QString result = text;
    // One character replaces another, so the remaining positions stay valid.
    for (const qsizetype at : separators(text))
        result[at] = QLatin1Char(',');
    return result;
}

bool usable(const QString &address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Rejects a missing "@" (-1), an empty local part (0) and an empty domain, as in "ana@", where
    // the "@" at 3 is the last index.
    if (at <= 0 || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char(','))
            return false;
    }
    const QString domain = address.mid(at + 1);
    return !domain.contains(QLatin1Char('@')) && !domain.startsWith(QLatin1Char('.')) &&
           !domain.endsWith(QLatin1Char('.')) && !domain.contains(QStringLiteral(".."));
}

// Recurses into groups, so nested members land in the same flat list in reading order.
void collect(InternetAddressList *list, QVector<MailAddress> &out)
{
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress *entry = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(entry)) {
            collect(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(entry)), out);
            continue;
        }
        const char *address = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(entry));
        if (!address || !*address)
            continue;
        out.append(
            {QString::fromUtf8(internet_address_get_name(entry)), QString::fromUtf8(address)});
    }
}

} // namespace

namespace AddressList {

QVector<MailAddress> parse(const QString &text)
{
    GMimeHandle::ensureInitialized();
    QVector<MailAddress> result;
    const QByteArray utf8 = semicolonsAsCommas(text).toUtf8();
    auto list = GMimeHandle::adopt(internet_address_list_parse(nullptr, utf8.constData()));
    if (list)
        collect(list.get(), result);
    return result;
}

QString firstUnusable(const QString &text)
{
    QList<qsizetype> ends = separators(text);
    ends << text.size();
    qsizetype start = 0;
    for (const qsizetype end : ends) {
        const QString entry = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (entry.isEmpty())
            continue;
        const QVector<MailAddress> found = parse(entry);
        if (found.isEmpty())
            return entry;
        for (const MailAddress &address : found) {
            if (!usable(address.address))
                return entry;
        }
    }
    return QString();
}

} // namespace AddressList
