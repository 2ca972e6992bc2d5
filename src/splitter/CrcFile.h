#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The ".crc" file beside a set of pieces, as other splitters write and read it: the name and
// size of the whole file and its CRC-32, one "key=value" a line, lines ended by CR LF.
struct CrcFile
{
    QString fileName;
    qint64 size = 0;
    quint32 crc = 0;

    /// base + ".crc": "datos.zip.crc" for the pieces "datos.zip.001" …
    static QString pathFor(const QString &base);

    QByteArray format() const;
    /// Reads CR LF or LF lines, keys in any case; nullopt when a line is missing or damaged.
    static std::optional<CrcFile> parse(const QByteArray &bytes);
    /// Writes the file whole at `path`, replacing any file of that name. Throws InOutError.
    void write(const QString &path) const;
    /// The file at `path`; nullopt when there is none. Throws InOutError when it cannot be
    /// read, ConvertError when it is damaged.
    static std::optional<CrcFile> read(const QString &path);
};

/// "1A2B3C4D": eight upper-case hex digits.
QString crcText(quint32 crc);
