#pragma once

#include <QStringList>

// The icon extractor without its window:
//   korvanix icons FILE                             prints the count as the window shows it
//   korvanix icons FILE --to PREFIX [--bmp|--png]   saves every icon as PREFIX0.ico, ...
//   korvanix icons FILE FILE... [--to FOLDER [--bmp|--png]]
//                                 one line per file with its count; saves the icons of each as
//                                 FOLDER/<file name>-0.ico, ...
// With --png every size of an icon is saved, as <name>-<w>x<h>.png.

/// Runs the command given by the arguments after the program name, the verb first. Counts go
/// to stdout, messages to stderr. Returns 0 on success, 1 on failure, 2 on wrong usage
/// (printed by the caller) and 130 when an interrupt stopped the saving between two files.
/// Needs no display and no application object.
int runIconsCommand(const QStringList &arguments);
