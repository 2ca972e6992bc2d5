#pragma once

#include <QStringList>

// The icon extractor without its window:
//   korvanix icons FILE                      prints the count as the window shows it
//   korvanix icons FILE --to PREFIX [--bmp]  saves every icon as PREFIX0.ico, PREFIX1.ico, ...

/// Runs the command given by the arguments after the program name, the verb first. The count
/// goes to stdout, messages to stderr. Returns 0 on success, 1 on failure, 2 on wrong usage
/// (printed by the caller) and 130 when an interrupt stopped the saving between two files.
/// Needs no display and no application object.
int runIconsCommand(const QStringList &arguments);
