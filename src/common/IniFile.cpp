#include "common/IniFile.h"

#include "common/Cp1252.h"
#include "common/KorError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

struct Line
{
    qsizetype begin; // offset of the first byte
    qsizetype end;   // offset just past the text, before the line break
    qsizetype next;  // offset of the next line
};

class IniText
{
public:
    explicit IniText(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        qsizetype pos = 0;
        while (pos < m_bytes.size()) {
            qsizetype lf = m_bytes.indexOf('\n', pos);
            const qsizetype next = lf < 0 ? m_bytes.size() : lf + 1;
            qsizetype end = lf < 0 ? m_bytes.size() : lf;
            if (end > pos && m_bytes[end - 1] == '\r')
                --end;
            m_lines.push_back({pos, end, next});
            pos = next;
        }
    }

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
        if (eq <= 0)
            return std::nullopt;
        return t.left(eq).trimmed();
    }

    QString value(const Line &line) const
    {
        const QString t = text(line);
        return t.mid(t.indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    /// Index of the section's header line.
    std::optional<std::size_t> findSection(const QString &section) const
    {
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
    const IniText ini(readAll(m_path));
    const auto header = ini.findSection(section);
    if (!header)
        return defaultValue;
    const auto line = ini.findKey(*header, key);
    return line ? ini.value(ini.lines()[*line]) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    bool isNumber = false;
    const qlonglong number = readString(section, key).toLongLong(&isNumber);
    return isNumber ? number != 0 : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniText ini(readAll(m_path));
    const QByteArray lineBreak = ini.lineBreak();
    const QByteArray entry = Cp1252::encode(key) + '=' + Cp1252::encode(value);
    QByteArray &bytes = ini.bytes();

    if (const auto header = ini.findSection(section)) {
        if (const auto keyLine = ini.findKey(*header, key)) {
            const Line &line = ini.lines()[*keyLine];
            bytes.replace(line.begin, line.end - line.begin, entry);
        } else {
            // After the section's last non-empty line, so blank separators stay below it.
            std::size_t last = *header;
            for (std::size_t i = *header + 1; i < ini.sectionEnd(*header); ++i) {
                if (!ini.text(ini.lines()[i]).trimmed().isEmpty())
                    last = i;
            }
            const Line &line = ini.lines()[last];
            if (line.next == line.end) // last line of the file without a break
                bytes.insert(line.end, lineBreak + entry);
            else
                bytes.insert(line.next, entry + lineBreak);
        }
    } else {
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes.append(lineBreak);
        if (!bytes.isEmpty())
            bytes.append(lineBreak);
        bytes.append('[' + Cp1252::encode(section) + ']' + lineBreak + entry + lineBreak);
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw IniError(m_path);
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
