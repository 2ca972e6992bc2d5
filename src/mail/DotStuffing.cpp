/*
 * Escapes SMTP message text chunk by chunk, with m_lineStart carried from one apply() call to the
 * next and read by finish().
 */
#include "mail/DotStuffing.h"

QByteArray DotStuffing::apply(const QByteArray &chunk)
{
    QByteArray out;
    out.reserve(chunk.size() + chunk.size() / 64 + 1);
    qsizetype start = 0;
    while (start < chunk.size()) {
        if (m_lineStart && chunk.at(start) == '.')
            out.append('.');
        const qsizetype newline = chunk.indexOf('\n', start);
        const qsizetype end = newline < 0 ? chunk.size() : newline + 1;
        out.append(chunk.constData() + start, end - start);
        // A chunk cut mid-line clears the flag, so a dot opening the next chunk is not doubled.
        m_lineStart = newline >= 0;
        start = end;
    }
    return out;
}

QByteArray DotStuffing::finish() const
{
    return m_lineStart ? QByteArrayLiteral(".\r\n") : QByteArrayLiteral("\r\n.\r\n");
}
