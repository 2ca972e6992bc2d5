#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Removes every parenthesis that begins with an entry: for each entry in order, the leftmost
// "(" + entry anywhere in the text (letter case included) is deleted through the first ")"
// after it, again and again from the start of the text, until that entry no longer occurs or
// its leftmost occurrence has no ")" after it (then it stays and the next entry follows).
//
// The result is the one of that restart-from-the-start procedure, but each entry costs one
// pass over the parentheses of the text instead of one search per removal: a removal only
// ever joins the text before it to the text after it, and the only place a new occurrence can
// appear is the last "(" before the join.
namespace CitationScan {

/// Removes the citations of BookList from `text` in place; returns how many parentheses went.
qsizetype removeCitations(QString &text);
/// The same over UTF-8 bytes: what is not removed stays byte for byte, invalid bytes included.
qsizetype removeCitations(QByteArray &utf8);

/// The same with other `entries`, none of which may contain "(" or ")".
qsizetype removeCitations(QString &text, const QStringList &entries);
qsizetype removeCitations(QByteArray &utf8, const QStringList &entries);

} // namespace CitationScan
