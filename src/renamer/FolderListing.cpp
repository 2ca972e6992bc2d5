#include "renamer/FolderListing.h"

#include "renamer/FileMask.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <algorithm>

namespace FolderListing {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype runEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

// Digit runs compare by value (img2 before img10), the rest without regard to case; names that
// still tie fall back to fewer leading zeros first and then to the exact text, so the order is
// total and every run lists a folder the same way.
int naturalCompare(QStringView a, QStringView b)
{
    // Two positions are needed because runs of equal value can differ in length, as in "007" and
    // "7".
    qsizetype i = 0;
    qsizetype j = 0;
    int zeros = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype aEnd = runEnd(a, i);
            const qsizetype bEnd = runEnd(b, j);
            qsizetype aStart = i;
            qsizetype bStart = j;
            // The last digit is never skipped, so "000" still compares as "0".
            while (aStart + 1 < aEnd && a[aStart] == QLatin1Char('0'))
                ++aStart;
            while (bStart + 1 < bEnd && b[bStart] == QLatin1Char('0'))
                ++bStart;
            const qsizetype aDigits = aEnd - aStart;
            const qsizetype bDigits = bEnd - bStart;
            // Without leading zeros, the longer run is the greater number; digits are never
            // converted, so a run of any length cannot overflow.
            if (aDigits != bDigits)
                return aDigits < bDigits ? -1 : 1;
            if (const int order = a.sliced(aStart, aDigits).compare(b.sliced(bStart, bDigits)))
                return order;
            // Only the first difference in zeros is remembered, and later text outranks it: "a01b"
            // comes before "a1c", but "a1" before "a01".
            if (zeros == 0 && aStart - i != bStart - j)
                zeros = aStart - i < bStart - j ? -1 : 1;
            i = aEnd;
            j = bEnd;
            continue;
        }
        const QChar x = a[i].toCaseFolded();
        const QChar y = b[j].toCaseFolded();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    if (zeros != 0)
        return zeros;
    return a.compare(b);
}

// Spanish order first (accents and case after the letters, ñ after n, numbers by value); the
// natural comparison breaks its ties.
void sortNames(QStringList &names)
{
    QCollator spanish(QLocale(QLocale::Spanish, QLocale::Spain));
    spanish.setNumericMode(true);
    spanish.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&spanish](const QString &a, const QString &b) {
        const int order = spanish.compare(a, b);
        return order != 0 ? order < 0 : naturalCompare(a, b) < 0;
    });
}

} // namespace

QStringList files(const QString &folder, const FileMask &mask)
{
    QStringList names;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (mask.matches(name))
            names << name;
    sortNames(names);
    return names;
}

QList<Entry> tree(const QString &folder)
{
    const QString path = QDir(folder).absolutePath();
    QList<Entry> entries{{QStringLiteral("/"), QStringLiteral("/"), 0}};
    QString walked;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + part;
        // The size before the append is the depth: for "/srv/data", "/" has 0, "srv" 1 and "data"
        // 2.
        entries.append({walked, part, int(entries.size())});
    }
    // Taken before the subfolders are added, so that they share one depth, 3 in that example.
    const int depth = int(entries.size());
    QStringList children = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    sortNames(children);
    for (const QString &child : children)
        entries.append({QDir(path).filePath(child), child, depth});
    return entries;
}

} // namespace FolderListing
