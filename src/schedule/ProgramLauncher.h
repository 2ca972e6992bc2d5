#pragma once

#include <QString>

// Starts a command line typed by the user, without a shell.
namespace ProgramLauncher {
/// A text that is the path of an existing file is started as it stands (blanks included);
/// any other text is a program followed by arguments, quoted as a shell would. False when
/// nothing could be started.
bool start(const QString &commandLine);
} // namespace ProgramLauncher
