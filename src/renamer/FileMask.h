#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// The file list's mask: one pattern or several separated by ";", with "*" and "?" as wildcards
// and letter case ignored. "*.*" matches every file, names without a dot too.
class FileMask
{
public:
    explicit FileMask(const QString &text);

    bool matches(const QString &name) const;

private:
    bool m_everything = false;
    QList<QRegularExpression> m_patterns;
};
