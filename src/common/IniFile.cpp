/*
 * Reads and edits INI text by byte offsets instead of rebuilding it from parsed values, which is
 * what leaves untouched lines exactly as they were. IniText splits the bytes into lines and finds
 * sections and keys; reads go through valueIn(), which decodes the line it finds. writeString()
 * takes the lock, reads the file afresh, makes a single edit in the bytes and passes the result to
 * AtomicFile::replace().
 */
#include "common/IniFile.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/KorError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Offsets into the file's bytes, with begin <= end <= next. Only a last line without a break has
// next == end. For "a=1\r\nb" the lines are {0, 3, 5} and {5, 6, 6}.
struct Line
{
    qsizetype begin; // offset of the first byte
    qsizetype end;   // offset just past the text, before the line break
    qsizetype next;  // offset of the next line
};

class IniText
{
public:
    // Lines end in CR LF, LF or a lone CR: files come from every kind of editor.
    explicit IniText(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        const qsizetype size = m_bytes.size();
        qsizetype pos = 0;
        while (pos < size) {
            qsizetype end = pos;
            while (end < size && m_bytes[end] != '\n' && m_bytes[end] != '\r')
                ++end;
            qsizetype next = end;
            if (next < size && m_bytes[next] == '\r')
                ++next;
            // Takes a lone LF, or the LF that completes a CR LF, so that pair counts as one break
            // and adds no empty line.
            if (next < size && m_bytes[next] == '\n' && (next == end || m_bytes[end] == '\r'))
                ++next;
            m_lines.push_back({pos, end, next});
            pos = next;
        }
    }

    // An edit through this reference leaves the line offsets as they were, so they are stale from
    // then on: do all lookups first and change the bytes once.
    QByteArray &bytes() { return m_bytes; }
    const std::vector<Line> &lines() const { return m_lines; }

    QString text(const Line &line) const
    {
        return Cp1252::decode(QByteArrayView(m_bytes).sliced(line.begin, line.end - line.begin));
    }

    /// The section name of a "[name]" line.
    std::optional<QString> sectionName(const Line &line) const
    {
        const QString t = text(line).trimmed();
        if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
            return std::nullopt;
        return t.mid(1, t.size() - 2).trimmed();
    }

    /// The key name of a "key=value" line.
    std::optional<QString> keyName(const Line &line) const
    {
        const QString t = text(line);
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // Rejects a line without '=' (-1) and one that starts with it (0), which has no key.
        if (eq <= 0)
            return std::nullopt;
        return t.left(eq).trimmed();
    }

    QString value(const Line &line) const
    {
        const QString t = text(line);
        // Cuts at the first '=', so "a=b=c" gives "b=c". Meant for lines that keyName() accepted;
        // without an '=' the whole line would come back.
        return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    /// Index of the section's header line.
    std::optional<std::size_t> findSection(const QString &section) const
    {
        // The first header with a matching name wins; a later section of the same name is not
        // searched.
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const auto name = sectionName(m_lines[i]);
            if (name && name->compare(section, Qt::CaseInsensitive) == 0)
                return i;
        }
        return std::nullopt;
    }

    /// One past the section's last line.
    std::size_t sectionEnd(std::size_t header) const
    {
        // Stops at the next header or at the end of the file, so the result may equal the number
        // of lines and must not be used as an index unchecked.
        std::size_t i = header + 1;
        while (i < m_lines.size() && !sectionName(m_lines[i]))
            ++i;
        return i;
    }

    std::optional<std::size_t> findKey(std::size_t header, const QString &key) const
    {
        const std::size_t end = sectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            const auto name = keyName(m_lines[i]);
            if (name && name->compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return std::nullopt;
    }

    /// The line break the file already uses, CR LF for a new file.
    QByteArray lineBreak() const
    {
        // The first line that has a break decides, also in a file with mixed breaks.
        for (const Line &line : m_lines) {
            if (line.next > line.end)
                return m_bytes.mid(line.end, line.next - line.end);
        }
        return QByteArrayLiteral("\r\n");
    }

private:
    QByteArray m_bytes;
    std::vector<Line> m_lines;
};

// Two copies of the suite may share one settings file: each read-modify-write holds an
// advisory lock on a file beside it, so neither loses the other's update.
class WriterLock
{
public:
    // The lock sits on a separate file because every write renames a new file over the settings
    // file: a lock on the settings file itself would stay with the replaced one and not hold back
    // a writer that opens the new one. The constructor blocks until the lock is free and retries
    // when a signal interrupts the wait.
    explicit WriterLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        // Without a lock file (a read-only folder) the write itself fails and says so.
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // drops the lock
    }
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;

private:
    int m_fd;
};

// A file that cannot be opened gives empty bytes, in which no section is found, so readers fall
// back to their default.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{}

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    return valueIn(readAll(m_path), section, key, defaultValue);
}

QString IniFile::valueIn(const QByteArray &bytes, const QString &section, const QString &key,
                         const QString &defaultValue)
{
    const IniText ini(bytes);
    const auto header = ini.findSection(section);
    if (!header)
        return defaultValue;
    const auto line = ini.findKey(*header, key);
    // A key present with nothing after '=' gives an empty string, not the default.
    return line ? ini.value(ini.lines()[*line]) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    bool isNumber = false;
    // A missing key reads as an empty string, which fails to convert and so selects the default,
    // as does a word such as "true"; "-1" counts as true.
    const qlonglong number = readString(section, key).toLongLong(&isNumber);
    return isNumber ? number != 0 : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Checked before the lock and the read, so a refused value touches no file. The message shows
    // at most 64 characters of the key, with its breaks turned into spaces.
    for (const QString *text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n')))
            throw KorError(QStringLiteral("IniError"),
                           QStringLiteral("No se ha podido guardar en %1 la clave %2: ni la "
                                          "sección, ni la clave ni el valor pueden tener saltos "
                                          "de línea")
                               .arg(m_path, QString(key.left(64))
                                                .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                                .replace(QLatin1Char('\n'), QLatin1Char(' '))));
    }
    // Must come before the read and last until the replacement is done; otherwise another copy
    // could write in between and its change would be lost.
    const WriterLock lock(m_path);
    IniText ini(readAll(m_path));
    const QByteArray lineBreak = ini.lineBreak();
    // Characters outside the code page are stored as '?', so such a value does not read back as it
    // was given.
    const QByteArray entry = Cp1252::encode(key) + '=' + Cp1252::encode(value);
    QByteArray &bytes = ini.bytes();

    if (const auto header = ini.findSection(section)) {
        if (const auto keyLine = ini.findKey(*header, key)) {
            const Line &line = ini.lines()[*keyLine];
            // Ends at line.end, so the old line break stays; spaces around the old key, '=' or
            // value go.
            bytes.replace(line.begin, line.end - line.begin, entry);
        } else {
            // After the section's last non-empty line, so blank separators stay below it.
            std::size_t last = *header;
            const std::size_t end = ini.sectionEnd(*header);
            // `last` starts at the header, so in a section with no entries the new key goes
            // directly below it.
            for (std::size_t i = *header + 1; i < end; ++i) {
                if (!ini.text(ini.lines()[i]).trimmed().isEmpty())
                    last = i;
            }
            const Line &line = ini.lines()[last];
            // Here the break goes before the entry: adding y=2 to "[a]\nx=1" gives
            // "[a]\nx=1\ny=2", still without a final break.
            if (line.next == line.end) // last line of the file without a break
                bytes.insert(line.end, lineBreak + entry);
            else
                bytes.insert(line.next, entry + lineBreak);
        }
    } else {
        // Closes an unterminated last line first; the next step then adds the blank line that sets
        // off the new section. "x=1" becomes "x=1\r\n\r\n[s]\r\nk=v\r\n", while an empty file
        // starts directly with the header.
        if (!ini.lines().empty() && ini.lines().back().next == ini.lines().back().end)
            bytes.append(lineBreak);
        if (!bytes.isEmpty())
            bytes.append(lineBreak);
        bytes.append('[' + Cp1252::encode(section) + ']' + lineBreak + entry + lineBreak);
    }

    if (!AtomicFile::replace(m_path, bytes))
        throw IniError(m_path);
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
