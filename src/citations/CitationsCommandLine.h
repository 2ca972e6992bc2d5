#pragma once

#include <QStringList>

// The citation remover without its window:
//   korvanix citations [FILE]
// reads FILE (standard input when absent or "-"), writes the cleaned text to standard output
// byte for byte and "Parentesis con citas bíblicas eliminadas: " + count to stderr.

/// Runs the command given by the arguments after the program name (the verb first). Returns 0
/// on success, 1 when the input cannot be read or the output cannot be written (the message on
/// stderr), 2 on wrong usage (printed by the caller).
int runCitationsCommand(const QStringList &arguments);
