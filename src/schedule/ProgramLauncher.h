#pragma once

#include <QString>

// Starts a command line typed by the user, without a shell.
namespace ProgramLauncher {
/// A text that is the path of an existing file is started as it stands (blanks included);
/// any other text is a program followed by arguments, grouped by double quotes. Empty when
/// the program started, else why nothing could be started, in the user's words.
QString start(const QString &commandLine);
} // namespace ProgramLauncher
