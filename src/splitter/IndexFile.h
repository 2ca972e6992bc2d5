#pragma once

#include <QList>
#include <QStringList>

// The ".kvt" index: the piece count, then the size of every piece, one number a line, each
// line ended by CR LF, single-byte text without a byte-order mark.
class IndexFile
{
public:
    /// The file's bytes for pieces of the given sizes.
    static QByteArray format(const QList<qint64> &sizes);
    /// Writes the index at `path`, replacing any file of that name. Throws InOutError.
    static void write(const QString &path, const QList<qint64> &sizes);
    /// The lines of the file at `path` (CR, LF or CR LF end a line). Throws InOutError, and
    /// ConvertError for a file of more than 16 MiB, which is not read.
    static QStringList read(const QString &path);

    /// The piece count on the first line, at least 1. Throws ListError(0) or ConvertError.
    static int count(const QStringList &lines);
    /// The size recorded on line `line` (0-based; piece k is on line k). Throws ListError or
    /// ConvertError.
    static qint64 size(const QStringList &lines, qsizetype line);
};
