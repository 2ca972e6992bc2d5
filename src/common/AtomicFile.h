#pragma once

#include <QByteArray>
#include <QString>

// Whole-file replacement that survives crashes, power loss and full disks: the bytes go to a
// new file beside the target, reach the disk, and only then take the target's name.
namespace AtomicFile {

/// Replaces (or creates) `path` with `bytes`; false, with the old file untouched, on any error.
bool replace(const QString &path, const QByteArray &bytes);

} // namespace AtomicFile
