#pragma once

#include <QStringList>

// The Bible books and abbreviations whose parentheses are removed, and the phrase that opens
// cross-references; each is searched as written, letter case included.
namespace BookList {
/// The 170 entries in the order they are searched for.
const QStringList &entries();
} // namespace BookList
