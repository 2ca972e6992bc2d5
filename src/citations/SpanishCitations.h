#pragma once

#include <QString>

// Citations written in the Spanish way, inside or outside parentheses: a book of SpanishBooks,
// a chapter, a chapter-verse separator ("," or ":") and verses, ranges and lists of them
// ("Jn 3,16", "Mt 5,3-12; Lc 6,20", "1 Co 13,4-7", "Sal 23:1-4", "Gn 1,1–2,4a"), with an
// optional "cf." before them. Without a chapter and verse nothing is a citation, so "Jnr.",
// "3,16 h" or a "1 Co" in a company's name stay. One pass over the text: the cost is linear in
// its length whatever it holds.
namespace SpanishCitations {

/// Removes them from `text` in place, with a parenthesis they fill and the blank before them;
/// returns how many went (a list joined by ";" counts once).
qsizetype remove(QString &text);

} // namespace SpanishCitations
