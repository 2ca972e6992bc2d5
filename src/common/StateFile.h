#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a file of the suite's own state (histories, journals, logs) safely: the name is opened
// without following a symbolic link and without waiting on a FIFO or a device, anything but a
// regular file is refused, and never more than a stated number of bytes is read, whatever the
// file claims to hold.
namespace StateFile {

enum class Part {
    Head, // the first `limit` bytes
    Tail  // the last `limit` bytes (a history read for its newest lines)
};

struct Contents
{
    QByteArray bytes;
    /// The file holds more than was read.
    bool cutShort = false;
};

/// The file's bytes, or nullopt when there is no file of that name. Throws InOutError with a
/// Spanish message naming the file when it is a link, a FIFO, a device or a folder, or when it
/// cannot be read.
std::optional<Contents> read(const QString &path, qint64 limit, Part part = Part::Head);

} // namespace StateFile
