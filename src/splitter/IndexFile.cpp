#include "splitter/IndexFile.h"

#include "common/Cp1252.h"
#include "common/KorError.h"
#include "common/LocaleText.h"
#include "splitter/FileHandle.h"
#include "splitter/SplitterMessages.h"

namespace {
// Room for about 760,000 pieces of any size; anything larger is no index of ours, and reading
// it would cost the window its memory.
constexpr qint64 maximumSize = 16 * 1024 * 1024;
} // namespace

QByteArray IndexFile::format(const QList<qint64> &sizes)
{
    // Sizes 5 and 3 give the lines "2", "5", "3", which puts piece k on line k.
    QByteArray text = QByteArray::number(sizes.size()) + "\r\n";
    for (const qint64 size : sizes)
        text += QByteArray::number(size) + "\r\n";
    return text;
}

void IndexFile::write(const QString &path, const QList<qint64> &sizes)
{
    // Half an index must never vouch for the pieces.
    FileHandle::replaceWhole(path, format(sizes));
}

QStringList IndexFile::read(const QString &path)
{
    FileHandle file = FileHandle::openReadHere(path);
    // Bounded by what is read, not by what the size claims: the file may grow meanwhile.
    bool more = file.size() > maximumSize;
    const QByteArray bytes = more ? QByteArray() : file.readAtMost(maximumSize, more);
    if (more)
        throw ConvertError(SplitterMessages::indexTooLarge(path));
    file.close();
    const QString text = Cp1252::decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

int IndexFile::count(const QStringList &lines)
{
    if (lines.isEmpty())
        throw ListError(0);
    const int count = LocaleText::toInt(lines.first());
    // Every set has a first piece: no count below 1 can describe one.
    if (count < 1)
        throw ConvertError::notInteger(lines.first());
    return count;
}

qint64 IndexFile::size(const QStringList &lines, qsizetype line)
{
    // Catches an index whose count promises more pieces than it has lines.
    if (line < 0 || line >= lines.size())
        throw ListError(line);
    return LocaleText::toInt64(lines.at(line));
}
