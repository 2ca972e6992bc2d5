/*
 * Turns the name, size and CRC-32 of a whole file into the text of a checksum file and back.
 * Writing goes from format to FileHandle::replaceWhole, so a failed write leaves an earlier file
 * as it was. Reading bounds the bytes first and hands them to parse, which answers nullopt for
 * damaged text; read turns that into a ConvertError, keeping its own nullopt for a path with no
 * entry.
 */
#include "splitter/CrcFile.h"

#include "common/Cp1252.h"
#include "common/KorError.h"
#include "splitter/FileCheck.h"
#include "splitter/FileHandle.h"
#include "splitter/SplitterMessages.h"

#include <QList>

namespace {
// The three lines and a long name; anything larger is no such file.
constexpr qint64 maximumSize = 64 * 1024;
// Written by us in UTF-8; by splitters on other systems in their single-byte code page.
QString nameText(const QByteArray &bytes)
{
    const QString utf8 = QString::fromUtf8(bytes);
    // fromUtf8 puts the replacement character where bytes are not valid UTF-8: a lone F1 byte
    // fails there and is decoded as "ñ" instead.
    return utf8.contains(QChar::ReplacementCharacter) ? Cp1252::decode(bytes) : utf8;
}

} // namespace

QString crcText(quint32 crc)
{
    // Padded because parse takes exactly eight digits: 0x1F gives "0000001F".
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

QString CrcFile::pathFor(const QString &base)
{
    return base + QStringLiteral(".crc");
}

QByteArray CrcFile::format() const
{
    return "filename=" + fileName.toUtf8() + "\r\nsize=" + QByteArray::number(size) +
           "\r\ncrc32=" + crcText(crc).toLatin1() + "\r\n";
}

std::optional<CrcFile> CrcFile::parse(const QByteArray &bytes)
{
    std::optional<QString> name;
    std::optional<qint64> size;
    std::optional<quint32> crc;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // The first "=" divides the line, so a name may hold more: "filename=a=b.zip" names
        // "a=b.zip". Unknown keys are passed over, and a repeated key overwrites the earlier
        // value.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            return std::nullopt;
        const QByteArray key = line.first(equals).trimmed().toLower();
        const QByteArray value = line.sliced(equals + 1).trimmed();
        bool ok = true;
        if (key == "filename")
            name = nameText(value);
        else if (key == "size")
            size = value.toLongLong(&ok);
        else if (key == "crc32")
            crc = value.size() == 8 ? value.toUInt(&ok, 16) : (ok = false, 0u);
        if (!ok || (size && *size < 0))
            return std::nullopt;
    }
    if (!name || !size || !crc)
        return std::nullopt;
    return CrcFile{*name, *size, *crc};
}

void CrcFile::write(const QString &path) const
{
    FileHandle::replaceWhole(path, format());
}

std::optional<CrcFile> CrcFile::read(const QString &path)
{
    // A dangling symlink counts as an entry here, so it is refused on opening instead of passing
    // for an absent file.
    if (!FileCheck::entryExists(path))
        return std::nullopt;
    FileHandle file = FileHandle::openReadHere(path);
    // Bounded by what is read, not by what the size claims: the file may grow meanwhile.
    bool more = file.size() > maximumSize;
    const QByteArray bytes = more ? QByteArray() : file.readAtMost(maximumSize, more);
    file.close();
    const std::optional<CrcFile> crc = more ? std::nullopt : parse(bytes);
    if (!crc)
        throw ConvertError(SplitterMessages::damagedChecksum(path));
    return crc;
}
