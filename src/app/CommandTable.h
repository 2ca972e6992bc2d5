#pragma once

#include <QString>
#include <QStringList>

// Every command-line verb of the suite, each running the same engine as its window:
//   korvanix VERB ARGUMENTS...
namespace CommandTable {

/// Exit status of a verb called with arguments it does not understand.
constexpr int usageError = 2;

/// True when the arguments after the program name ask for a verb or option, not for the suite.
bool isCommand(const QStringList &arguments);
/// Runs the verb or option (--help, --version) the arguments name, without a display, and
/// returns the exit status: 0 success, 1 failure, 2 wrong usage (the usage is on stderr).
int run(const QStringList &arguments);

} // namespace CommandTable
