/*
 * Turns the mask text into regular expressions once, in the constructor, so that matches() just
 * runs them on each name until one fits. A catch-all pattern sets a flag that answers without
 * running them.
 */
#include "renamer/FileMask.h"

#include <QStringList>

namespace {

QRegularExpression wildcard(const QString &pattern)
{
    QString expression;
    // Other characters are escaped: "*.txt" becomes ".*\.txt", whose dot stands for a real dot.
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchoring keeps "*.c" from accepting "a.cpp"; the dot option lets wildcards cross line
    // breaks, which file names may hold.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

FileMask::FileMask(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
            m_everything = true;
        else
            m_patterns << wildcard(pattern);
    }
    // A mask with no pattern at all lists every file.
    m_everything = m_everything || m_patterns.isEmpty();
}

bool FileMask::matches(const QString &name) const
{
    if (m_everything)
        return true;
    for (const QRegularExpression &pattern : m_patterns)
        if (pattern.match(name).hasMatch())
            return true;
    return false;
}
