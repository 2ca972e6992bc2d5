#pragma once

#include <QStringList>

// The splitter without its window:
//   korvanix split FILE [--size N(K|M)] [--to DIR] [--yes]
//   korvanix join INDEX.kvt [--to DIR] [--delete] [--yes]
// --yes answers the overwrite question for files already there.

/// Runs the command given by the arguments after the program name; messages go to stderr
/// (with a progress line when it is a terminal). Returns the exit status: 0 only on success,
/// 2 on wrong usage (printed by the caller), 130 when an interrupt stopped the copy (its unfinished
/// piece or target removed).
int runSplitterCommand(const QStringList &arguments);
