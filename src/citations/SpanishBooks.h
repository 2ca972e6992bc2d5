#pragma once

#include <QSet>
#include <QString>

// The books of the Bible as Spanish texts cite them: full names and the usual abbreviations
// ("Jn", "Mt", "1 Co", "Sal"), each as written, letter case included. Books of several
// volumes are written with their number and one blank ("1 Co"); a citation may omit the blank.
namespace SpanishBooks {
/// Every name and abbreviation.
const QSet<QString> &names();
/// The longest name, in characters: no word of a citation is longer.
qsizetype longest();
} // namespace SpanishBooks
