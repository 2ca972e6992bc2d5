/*
 * Finds uuencoded blocks in a text, decodes them line by line and cuts them out of the text. A
 * first pass records where the "end" lines are; the second pairs each "begin" with the next of
 * them and collects the lines outside any block. Both passes move forward only, so long texts stay
 * cheap.
 */
#include "mail/Uudecode.h"

#include <QRegularExpression>

namespace {

// Maps a character to 0 to 63. The mask makes a space and a backquote both zero: 96 - 32 = 64, and
// 64 & 63 = 0.
int sixBits(char c)
{
    return (c - ' ') & 0x3F;
}

// The first character gives the byte count, then every four characters hold three bytes. "#0V%T"
// has count 3 and values 16, 54, 5, 52, which give 67, 97, 116, or "Cat".
QByteArray decodeLine(const QByteArray &line)
{
    QByteArray out;
    if (line.isEmpty())
        return out;
    const int length = sixBits(line.at(0));
    QByteArray chars = line.mid(1);
    // Some encoders drop trailing blanks; they stand for zero bits.
    const qsizetype needed = (length + 2) / 3 * 4;
    // Padding to whole groups keeps at() below in range. A count of 4 needs (4 + 2) / 3 * 4 = 8
    // characters.
    if (chars.size() < needed)
        chars.append(needed - chars.size(), ' ');
    // Stops at the stated count, so extra characters at the end of a line are ignored.
    for (int i = 0; out.size() < length; i += 4) {
        const int a = sixBits(chars.at(i)), b = sixBits(chars.at(i + 1));
        const int c = sixBits(chars.at(i + 2)), d = sixBits(chars.at(i + 3));
        out.append(char(a << 2 | b >> 4));
        if (out.size() < length)
            out.append(char((b & 0xF) << 4 | c >> 2));
        if (out.size() < length)
            out.append(char((c & 0x3) << 6 | d));
    }
    return out;
}

} // namespace

namespace Uudecode {

QVector<File> extract(QString &text)
{
    static const QRegularExpression begin(QStringLiteral("^begin [0-7]{3,4} (.+)$"));
    QVector<File> files;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Every "end" line once, so a block's end is found without rescanning the rest of the text
    // for each "begin".
    QList<qsizetype> ends;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == QLatin1String("end"))
            ends << i;
    }
    qsizetype nextEnd = 0;
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QRegularExpressionMatch match =
            nextEnd < ends.size() ? begin.match(line) : QRegularExpressionMatch();
        qsizetype end = -1;
        if (match.hasMatch()) {
            // Skips "end" lines at or before this "begin", including the one that closed the
            // previous block.
            while (nextEnd < ends.size() && ends[nextEnd] <= i)
                ++nextEnd;
            if (nextEnd < ends.size())
                end = ends[nextEnd];
        }
        // Ordinary lines, and a "begin" with no "end" after it, stay in the text with their
        // carriage return.
        if (end < 0) {
            kept << lines[i];
            continue;
        }
        File file{match.captured(1).trimmed(), {}};
        for (qsizetype j = i + 1; j < end; ++j) {
            QByteArray encoded = lines[j].toLatin1();
            if (encoded.endsWith('\r'))
                encoded.chop(1);
            file.data += decodeLine(encoded);
        }
        files.append(file);
        // The loop's own increment then steps past the "end" line.
        i = end;
    }
    if (!files.isEmpty())
        text = kept.join(QLatin1Char('\n'));
    return files;
}

} // namespace Uudecode
