#pragma once

#include <QList>
#include <QString>

// One point of the script, as the texts its five columns show.
struct ClickEntry
{
    QString fix = QStringLiteral("0"); ///< "1": rewrite the number at the point after clicking
    QString doi = QStringLiteral("I"); ///< "I": left button, anything else: right
    QString corx;
    QString cory;
    QString timpo; ///< wait in milliseconds before the click

    friend bool operator==(const ClickEntry &, const ClickEntry &) = default;
};

// The ordered points the player clicks, and the edits the window offers on them. Values stay
// texts: they are read as numbers only when played.
class ClickScript
{
public:
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const ClickEntry &at(qsizetype row) const { return m_entries.at(row); }
    const QList<ClickEntry> &entries() const { return m_entries; }

    void append(const ClickEntry &entry) { m_entries.append(entry); }
    /// Turns the rewrite on (left button, wait 1400) or off (default wait).
    void toggleRewrite(qsizetype row, const QString &defaultWait);
    /// Turns the right button on (no rewrite, wait 1300) or off (left, default wait).
    void toggleButton(qsizetype row, const QString &defaultWait);
    void setWait(qsizetype row, const QString &wait);
    /// Moves the entry to `target`; a target at or past the end moves it to the end.
    void move(qsizetype row, qsizetype target);
    void remove(qsizetype row);
    void clear() { m_entries.clear(); }

private:
    QList<ClickEntry> m_entries;
};
