#include "citations/CitationScan.h"

#include "citations/BookList.h"

#include <QStringView>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace CitationScan {

namespace {

qsizetype find(const char *data, qsizetype from, qsizetype size, char wanted)
{
    const void *found = std::memchr(data + from, wanted, static_cast<size_t>(size - from));
    return found ? static_cast<const char *>(found) - data : -1;
}

qsizetype find(const char16_t *data, qsizetype from, qsizetype size, char16_t wanted)
{
    const qsizetype found = QStringView(data + from, size - from).indexOf(QChar(wanted));
    return found < 0 ? -1 : from + found;
}

// One text under removal. Removed stretches become holes that later reads skip, and the text
// is closed up once at the end; the positions of the "(" are kept in a list, so that each
// entry visits only those, each with the character that follows it to tell most of them apart
// without reading the text.
template <typename Char> class Scanner
{
public:
    Scanner(Char *data, qsizetype size) : m_data(data), m_size(size)
    {
        for (qsizetype at = find(m_data, 0, m_size, Char('(')); at >= 0;
             at = find(m_data, at + 1, m_size, Char('('))) {
            m_at.push_back(at);
            m_run.push_back(std::min(m_size - at, runLimit));
            m_next.push_back(at + 1 < m_size ? m_data[at + 1] : Char(0));
        }
    }

    // Removes every occurrence of `pattern` ("(" + entry) as the restart-from-the-start
    // procedure does. Why it is the same: every "(" before the current one holds no occurrence;
    // a removal only changes what follows the "(" kept last before it (an entry holds no "(",
    // so an occurrence starting further back would have to cross that "("), and that one is
    // checked again after every removal; every other "(" is checked once, when it is reached.
    qsizetype remove(std::basic_string_view<Char> pattern)
    {
        const auto length = static_cast<qsizetype>(pattern.size());
        const auto count = static_cast<qsizetype>(m_at.size());
        // The first "(" from `from` on whose next character is the pattern's second one.
        const auto candidate = [&](qsizetype from) {
            if (length == 1 || from >= count)
                return from;
            const qsizetype found = find(m_next.data(), from, count, pattern[1]);
            return found < 0 ? count : found;
        };
        qsizetype read = candidate(0);
        while (read < count && !occursAt(read, pattern))
            read = candidate(read + 1);
        if (read == count)
            return 0;

        // The "(" still in the text are [0, kept) and [read, count).
        qsizetype kept = read;
        qsizetype removed = 0;
        const auto keepUpTo = [&](qsizetype end) {
            if (kept != read) {
                std::copy(m_at.begin() + read, m_at.begin() + end, m_at.begin() + kept);
                std::copy(m_run.begin() + read, m_run.begin() + end, m_run.begin() + kept);
                std::copy(m_next.begin() + read, m_next.begin() + end, m_next.begin() + kept);
            }
            kept += end - read;
            read = end;
        };
        // Removes from the "(" at `at` through the ")" after it; false when there is none.
        // `before` "(" are kept in front of it.
        const auto removeFrom = [&](qsizetype at, qsizetype before) {
            const qsizetype close = findClose(at);
            if (close < 0)
                return false;
            addHole(at, close + 1);
            for (qsizetype i = before - 1; i >= 0 && m_at[i] + runLimit > at; --i)
                m_run[i] = std::min(m_run[i], at - m_at[i]);
            while (read < count && m_at[read] <= close)
                ++read;
            ++removed;
            return true;
        };

        bool unclosed = false;
        while (!unclosed) {
            keepUpTo(candidate(read));
            if (read == count)
                break;
            if (!occursAt(read, pattern)) {
                keepUpTo(read + 1);
                continue;
            }
            unclosed = !removeFrom(m_at[read], kept);
            while (!unclosed && kept > 0) {
                const qsizetype last = kept - 1;
                if (m_run[last] < 2)
                    m_next[last] = Cursor(*this, m_at[last]).following();
                if (!occursAt(last, pattern))
                    break;
                unclosed = !removeFrom(m_at[last], last);
                if (!unclosed)
                    --kept;
            }
        }
        keepUpTo(count);
        m_at.resize(kept);
        m_run.resize(kept);
        m_next.resize(kept);
        return removed;
    }

    // Closes the holes up; returns the size of the text left.
    qsizetype closeUp()
    {
        qsizetype write = 0;
        qsizetype from = 0;
        const auto keep = [&](qsizetype end) {
            if (write != from)
                std::copy(m_data + from, m_data + end, m_data + write);
            write += end - from;
        };
        for (const auto &[begin, end] : m_holes) {
            keep(begin);
            from = end;
        }
        keep(m_size);
        return write;
    }

private:
    // How far ahead the text is known to run on without a hole from a "(": enough for every
    // entry of the book list.
    static constexpr qsizetype runLimit = 64;

    // Holes by first position, each to the position after it; two holes never touch.
    using Holes = std::map<qsizetype, qsizetype>;

    // Reads on through the text left from a position that is not in a hole.
    class Cursor
    {
    public:
        Cursor(const Scanner &text, qsizetype at)
            : m_text(text), m_at(at), m_hole(text.m_holes.upper_bound(at))
        {}
        qsizetype at() const { return m_at; }
        // Where the text goes on without a hole: the next hole or the end.
        qsizetype runEnd() const
        {
            return m_hole == m_text.m_holes.end() ? m_text.m_size : m_hole->first;
        }
        void jumpToRunEnd()
        {
            m_at = runEnd();
            if (m_hole != m_text.m_holes.end())
                m_at = (m_hole++)->second;
        }
        void advance()
        {
            if (++m_at == runEnd())
                jumpToRunEnd();
        }
        bool atEnd() const { return m_at >= m_text.m_size; }
        Char following()
        {
            advance();
            return atEnd() ? Char(0) : m_text.m_data[m_at];
        }

    private:
        const Scanner &m_text;
        qsizetype m_at;
        typename Holes::const_iterator m_hole;
    };

    bool occursAt(qsizetype opener, std::basic_string_view<Char> pattern) const
    {
        const auto length = static_cast<qsizetype>(pattern.size());
        if (length > 1 && m_next[opener] != pattern[1])
            return false;
        if (m_run[opener] >= length)
            return std::equal(pattern.begin() + 1, pattern.end(), m_data + m_at[opener] + 1);
        Cursor cursor(*this, m_at[opener]);
        for (qsizetype i = 1; i < length; ++i) {
            cursor.advance();
            if (cursor.atEnd() || m_data[cursor.at()] != pattern[i])
                return false;
        }
        return true;
    }

    // The first ")" of the text left at or after `at`, -1 when there is none.
    qsizetype findClose(qsizetype at) const
    {
        Cursor cursor(*this, at);
        for (;;) {
            const qsizetype close = find(m_data, cursor.at(), cursor.runEnd(), Char(')'));
            if (close >= 0)
                return close;
            cursor.jumpToRunEnd();
            if (cursor.atEnd())
                return -1;
        }
    }

    // [begin, end) leaves the text; it swallows the holes inside and joins those it touches.
    void addHole(qsizetype begin, qsizetype end)
    {
        auto next = m_holes.lower_bound(begin);
        while (next != m_holes.end() && next->first <= end) {
            end = std::max(end, next->second);
            next = m_holes.erase(next);
        }
        if (next != m_holes.begin()) {
            const auto previous = std::prev(next);
            if (previous->second == begin) {
                previous->second = end;
                return;
            }
        }
        m_holes.emplace_hint(next, begin, end);
    }

    Char *m_data;
    qsizetype m_size;
    // The "(" left in the text, in order: position, characters from there on before a hole
    // or the end (up to runLimit), and the character after it (0 at the end).
    std::vector<qsizetype> m_at;
    std::vector<qsizetype> m_run;
    std::basic_string<Char> m_next;
    Holes m_holes;
};

template <typename Char, typename Encode>
qsizetype removeAll(Char *data, qsizetype &size, const QStringList &entries, Encode encode)
{
    Scanner<Char> scanner(data, size);
    qsizetype removed = 0;
    std::basic_string<Char> pattern;
    for (const QString &entry : entries) {
        pattern.assign(1, Char('('));
        pattern += encode(entry);
        removed += scanner.remove(pattern);
    }
    size = scanner.closeUp();
    return removed;
}

} // namespace

qsizetype removeCitations(QString &text)
{
    return removeCitations(text, BookList::entries());
}

qsizetype removeCitations(QByteArray &utf8)
{
    return removeCitations(utf8, BookList::entries());
}

qsizetype removeCitations(QString &text, const QStringList &entries)
{
    qsizetype size = text.size();
    const qsizetype removed = removeAll(
        reinterpret_cast<char16_t *>(text.data()), size, entries, [](const QString &entry) {
            return std::u16string_view(reinterpret_cast<const char16_t *>(entry.utf16()),
                                       static_cast<size_t>(entry.size()));
        });
    text.truncate(size);
    return removed;
}

qsizetype removeCitations(QByteArray &utf8, const QStringList &entries)
{
    qsizetype size = utf8.size();
    const qsizetype removed = removeAll(utf8.data(), size, entries,
                                        [](const QString &entry) { return entry.toStdString(); });
    utf8.truncate(size);
    return removed;
}

} // namespace CitationScan
