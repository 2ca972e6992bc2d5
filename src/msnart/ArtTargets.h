#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Where a mosaic is pasted: the messenger the shortcuts were made for, or a messenger of today
// that writes each emoticon its own way and takes messages up to its own length.
namespace ArtTargets {

enum class Writing {
    Shortcuts, // the classic codes, "(Y)", ":)"
    Emoji,     // Unicode emoji, "👍"
    Shortcodes // names between colons, ":thumbsup:"
};

struct Target
{
    QString name; // as the selector shows it
    QString app;  // as the count names it
    Writing writing;
    int limit; // characters a message may hold; 0: no limit is applied
};

/// Every target, the classic messenger of the shortcuts first.
const std::vector<Target> &all();

/// How `writing` writes emoticon `index` (0 to 42).
QString symbol(int index, Writing writing);
/// The characters an app counts: Unicode code points.
int length(const QString &text);
/// The rows of a composed working grid (two-digit codes) as `writing` writes them, one line
/// each, empty rows left out.
QStringList lines(const QStringList &grid, Writing writing);
/// The lines as messages of at most `limit` characters, cut between rows only: one message
/// with the lines joined by line feeds when they fit (or `limit` is 0), else numbered messages
/// "(n/N)" + line feed + their lines. Empty when one row alone does not fit.
QStringList messages(const QStringList &lines, int limit);

} // namespace ArtTargets
