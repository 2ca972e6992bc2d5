/*
 * Edits the entries in place; switching on either the rewrite or the right button switches the
 * other off and replaces the wait. Rows are not checked here, so each must be an existing index.
 */
#include "clicker/ClickScript.h"

void ClickScript::toggleRewrite(qsizetype row, const QString &defaultWait)
{
    ClickEntry &entry = m_entries[row];
    if (entry.fix != QLatin1String("0")) {
        entry.fix = QStringLiteral("0");
        entry.timpo = defaultWait;
    } else {
        entry.fix = QStringLiteral("1");
        entry.timpo = QStringLiteral("1400");
        entry.doi = QStringLiteral("I");
    }
}

void ClickScript::toggleButton(qsizetype row, const QString &defaultWait)
{
    ClickEntry &entry = m_entries[row];
    if (entry.doi != QLatin1String("D")) {
        entry.doi = QStringLiteral("D");
        entry.fix = QStringLiteral("0");
        entry.timpo = QStringLiteral("1300");
    } else {
        entry.doi = QStringLiteral("I");
        entry.timpo = defaultWait;
    }
}

void ClickScript::setWait(qsizetype row, const QString &wait)
{
    m_entries[row].timpo = wait;
}

void ClickScript::move(qsizetype row, qsizetype target)
{
    const ClickEntry entry = m_entries.takeAt(row);
    // The size is already one less here: of three entries, row 0 moved to 3 goes in at 2, the end.
    // A negative target means the front.
    m_entries.insert(std::clamp<qsizetype>(target, 0, m_entries.size()), entry);
}

void ClickScript::remove(qsizetype row)
{
    m_entries.removeAt(row);
}
