#include "citations/SpanishCitations.h"

#include "citations/SpanishBooks.h"

#include <QStringView>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0);
}

bool isDash(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2013);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    qsizetype skipBlanks(qsizetype i) const
    {
        while (i < m_text.size() && isBlank(m_text[i]))
            ++i;
        return i;
    }

    // Digits from `i`, at most four (no book has more chapters); -1 when there are none.
    qsizetype number(qsizetype i) const
    {
        const qsizetype start = i;
        while (i < m_text.size() && isDigit(m_text[i]) && i - start < 4)
            ++i;
        return i == start || isDigit(at(i)) ? -1 : i;
    }

    // A verse: a number with an optional part letter ("4a").
    qsizetype verse(qsizetype i) const
    {
        i = number(i);
        if (i < 0)
            return -1;
        if (at(i) >= QLatin1Char('a') && at(i) <= QLatin1Char('d') && !isWordChar(at(i + 1)))
            ++i;
        return isWordChar(at(i)) ? -1 : i;
    }

    // Chapter, separator and verses: "3,16", "5,3-12", "1,1–2,4a", "3,16.18"; -1 when not.
    qsizetype chapterAndVerses(qsizetype i) const
    {
        i = number(i);
        if (i < 0 || (at(i) != QLatin1Char(',') && at(i) != QLatin1Char(':')))
            return -1;
        qsizetype end = verse(i + 1);
        if (end < 0)
            return -1;
        for (;;) {
            if (isDash(at(end))) {
                // The range ends at a verse, or at a chapter and verse.
                const qsizetype chapter = number(end + 1);
                const QChar after = chapter < 0 ? QChar() : at(chapter);
                const qsizetype far = (after == QLatin1Char(',') || after == QLatin1Char(':'))
                                          ? verse(chapter + 1)
                                          : -1;
                const qsizetype near = verse(end + 1);
                if (far > 0)
                    end = far;
                else if (near > 0)
                    end = near;
                else
                    return end;
            } else if (at(end) == QLatin1Char('.') && isDigit(at(end + 1))) {
                const qsizetype next = verse(end + 1);
                if (next < 0)
                    return end;
                end = next;
            } else {
                return end;
            }
        }
    }

    // The book at `i` (a name, or a volume number with or without a blank and a name) and
    // where it ends, after an optional full stop; -1 when there is none.
    qsizetype book(qsizetype i) const
    {
        if (i > 0 && isWordChar(m_text[i - 1]))
            return -1;
        qsizetype nameStart = i;
        QString key;
        if (at(i) >= QLatin1Char('1') && at(i) <= QLatin1Char('3') && !isDigit(at(i + 1))) {
            nameStart = isBlank(at(i + 1)) ? i + 2 : i + 1;
            key = QString(at(i)) + QLatin1Char(' ');
        }
        qsizetype end = nameStart;
        while (end < m_text.size() && m_text[end].isLetter() &&
               end - nameStart <= SpanishBooks::longest())
            ++end;
        if (end == nameStart || isWordChar(at(end)))
            return -1;
        key += m_text.mid(nameStart, end - nameStart);
        if (!SpanishBooks::names().contains(key))
            return -1;
        return at(end) == QLatin1Char('.') ? end + 1 : end;
    }

    // One book with its chapter and verses from `i`; -1 when there is none.
    qsizetype single(qsizetype i) const
    {
        const qsizetype afterBook = book(i);
        if (afterBook < 0)
            return -1;
        const qsizetype numbers = skipBlanks(afterBook);
        return numbers == afterBook ? -1 : chapterAndVerses(numbers);
    }

    // A whole citation from `i`, with more of them after "; " (with or without their own
    // book); -1 when there is none.
    qsizetype citation(qsizetype i) const
    {
        qsizetype end = single(i);
        while (end >= 0 && at(end) == QLatin1Char(';')) {
            const qsizetype next = skipBlanks(end + 1);
            qsizetype more = single(next);
            if (more < 0)
                more = chapterAndVerses(next);
            if (more < 0)
                break;
            end = more;
        }
        return end;
    }

    // "cf. ", "cfr. " or "véase " ending right before `i`: where it starts, else `i`.
    qsizetype referencePrefix(qsizetype i) const
    {
        qsizetype before = i;
        while (before > 0 && isBlank(m_text[before - 1]))
            --before;
        if (before == i)
            return i;
        for (const char *word : {"cf.", "Cf.", "cfr.", "Cfr.", "véase", "Véase", "vid."}) {
            const QString prefix = QString::fromUtf8(word);
            const qsizetype start = before - prefix.size();
            if (start >= 0 && m_text.mid(start, prefix.size()) == prefix &&
                (start == 0 || !isWordChar(m_text[start - 1])))
                return start;
        }
        return i;
    }

private:
    QStringView m_text;
};

bool isClosingMark(QChar c)
{
    return c.isNull() || isBlank(c) || QStringLiteral(".,;:)]!?»\n\r").contains(c);
}

} // namespace

namespace SpanishCitations {

qsizetype remove(QString &text)
{
    const Scanner scan(text);
    QString kept;
    qsizetype removed = 0;
    qsizetype copied = 0; // text before this is in `kept`
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        const bool mayStart = c.isLetter() || (c >= QLatin1Char('1') && c <= QLatin1Char('3'));
        const qsizetype end = mayStart && i >= copied ? scan.citation(i) : -1;
        if (end < 0) {
            ++i;
            continue;
        }
        qsizetype start = scan.referencePrefix(i);
        qsizetype stop = end;
        // A parenthesis the citation fills goes with it.
        qsizetype open = start;
        while (open > copied && isBlank(text[open - 1]))
            --open;
        const qsizetype close = scan.skipBlanks(stop);
        if (open > copied &&
            (text[open - 1] == QLatin1Char('(') || text[open - 1] == QLatin1Char('[')) &&
            (scan.at(close) == QLatin1Char(')') || scan.at(close) == QLatin1Char(']'))) {
            start = open - 1;
            stop = close + 1;
        }
        // The blank before it goes too when punctuation or a blank follows, so that the text
        // reads on without a gap.
        if (start > copied && isBlank(text[start - 1]) && isClosingMark(scan.at(stop)))
            --start;
        // "Amaos, cf. Mt 5,3, y" reads "Amaos, y": a comma the citation followed goes when
        // punctuation takes its place.
        if (start > copied && QStringLiteral(",;:").contains(text[start - 1]) &&
            QStringLiteral(".,;:)]").contains(scan.at(stop)))
            --start;
        kept += QStringView(text).mid(copied, start - copied);
        copied = stop;
        i = stop;
        ++removed;
    }
    if (removed == 0)
        return 0;
    kept += QStringView(text).mid(copied);
    text = std::move(kept);
    return removed;
}

} // namespace SpanishCitations
