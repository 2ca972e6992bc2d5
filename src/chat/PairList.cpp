/*
 * Stores pairs as plain "key=value" strings and splits them on each search, so every lookup is a
 * linear scan.
 */
#include "chat/PairList.h"

QString PairList::keyOf(const QString &entry)
{
    const qsizetype sep = entry.indexOf(QLatin1Char('='));
    return sep < 0 ? entry : entry.left(sep);
}

QString PairList::valueOf(const QString &entry)
{
    const qsizetype sep = entry.indexOf(QLatin1Char('='));
    // Only the first "=" separates: "a=b=c" has key "a" and value "b=c".
    return sep < 0 ? QString() : entry.mid(sep + 1);
}

QString PairList::value(const QString &key) const
{
    for (const QString &entry : m_entries) {
        // An entry without "=" is passed over here, although keyOf would return its whole text.
        // containsKey does count such an entry, and also minds letter case.
        if (entry.indexOf(QLatin1Char('=')) >= 0 &&
            keyOf(entry).compare(key, Qt::CaseInsensitive) == 0)
            return valueOf(entry);
    }
    return QString();
}

bool PairList::containsKey(const QString &key) const
{
    for (const QString &entry : m_entries) {
        if (keyOf(entry) == key)
            return true;
    }
    return false;
}

void PairList::addUnique(const QString &key, const QString &value)
{
    const QString entry = key + QLatin1Char('=') + value;
    // The same key with another value is still added; value() keeps returning the earlier one.
    if (!m_entries.contains(entry))
        m_entries.append(entry);
}

void PairList::removeKey(const QString &key)
{
    m_entries.removeIf([&](const QString &entry) { return keyOf(entry) == key; });
}

void PairList::removeValue(const QString &value)
{
    // Entries without "=" have an empty value, so removing the empty value removes them too.
    m_entries.removeIf([&](const QString &entry) { return valueOf(entry) == value; });
}
