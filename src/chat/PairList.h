#pragma once

#include <QString>
#include <QStringList>

// A list of "key=value" texts, as the server keeps its participant maps. A lookup takes the
// first entry whose key matches ignoring letter case and returns the text after its first "=".
class PairList
{
public:
    /// The value for `key`, empty when there is none.
    QString value(const QString &key) const;
    /// True when the value for `key` is not empty.
    bool hasValue(const QString &key) const { return !value(key).isEmpty(); }
    /// True when an entry has exactly `key` (letter case counts) before its first "=".
    bool containsKey(const QString &key) const;
    /// Adds key + "=" + value unless exactly that entry is present.
    void addUnique(const QString &key, const QString &value);
    /// Removes every entry whose key equals `key`.
    void removeKey(const QString &key);
    /// Removes every entry whose value equals `value`.
    void removeValue(const QString &value);
    void clear() { m_entries.clear(); }

    const QStringList &entries() const { return m_entries; }

private:
    static QString keyOf(const QString &entry);
    static QString valueOf(const QString &entry);

    QStringList m_entries;
};
