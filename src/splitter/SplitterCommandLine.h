#pragma once

#include <QStringList>

// The splitter without its window:
//   korvanix split FILE [--size N(K|M)] [--to DIR]
//   korvanix join INDEX.kvt [--to DIR] [--delete]

/// True when the arguments after the program name ask for one of the commands above.
bool isSplitterCommand(const QStringList &arguments);
/// Runs the command given by the arguments after the program name; messages go to stderr
/// (with a progress line when it is a terminal). Returns the exit status: 0 only on success,
/// 130 when an interrupt stopped the copy (its unfinished piece or target removed).
int runSplitterCommand(const QStringList &arguments);
