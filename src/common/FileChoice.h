#pragma once

#include <QString>

// The suite's save and open dialogs, through the Prompter: each starts in the folder the last
// of them used (the home folder before any), and a saved name without an extension gets the
// one its filter offers.
namespace FileChoice {

/// Asks where to save; `suffix` (without the dot) is added to a name that has no extension.
/// Empty when cancelled.
QString saveAs(const QString &caption, const QString &filter, const QString &suffix);
/// Asks for a file to open; empty when cancelled.
QString open(const QString &caption, const QString &filter = QString());
/// Asks for a folder; empty when cancelled.
QString folder(const QString &caption);

/// The folder the next dialog starts in.
QString startFolder();
/// Makes the folder of `path` (or `path` itself, when it is a folder) the next start.
void remember(const QString &path);

} // namespace FileChoice
