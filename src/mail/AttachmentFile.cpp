/*
 * Turns a received attachment name into one that can be written to a folder, then writes the file.
 * FolderNames::claim() expects a name that has been through safeName(), fits it to the folder's
 * limit and remembers it, so one object must serve a whole save. Lengths are counted in UTF-8
 * bytes, not characters.
 */
#include "mail/AttachmentFile.h"

#include "common/AtomicFile.h"
#include "common/KorError.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace {

// An extension longer than this is part of the name, not a type.
constexpr int ExtensionMaxBytes = 32;

struct Split
{
    QString stem;
    QString extension; // with its dot
};

// Cuts at the last dot, so "a.tar.gz" gives "a.tar" and ".gz"; a name whose only dot comes first
// is all stem.
Split split(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.mid(dot).toUtf8().size() > ExtensionMaxBytes)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// The longest start of `text` that takes at most `bytes` bytes of UTF-8, whole characters only.
QString head(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        // A surrogate pair is one character of 4 bytes and must not be cut in half.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text.at(i + 1).unicode());
        const qsizetype width = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (used + width > bytes)
            break;
        used += width;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString compose(const Split &parts, const QString &suffix, int maxBytes)
{
    // Only the stem gives way: with 255 bytes, " (2)" and ".pdf" leave it 247.
    const qsizetype room = maxBytes - suffix.toUtf8().size() - parts.extension.toUtf8().size();
    return head(parts.stem, qMax<qsizetype>(1, room)).trimmed() + suffix + parts.extension;
}

} // namespace

namespace AttachmentFile {

QString safeName(const QString &name, const QString &fallback)
{
    QString last = name;
    // Both kinds of slash count, so "C:\docs\a.pdf" also becomes "a.pdf".
    const qsizetype cut =
        qMax(last.lastIndexOf(QLatin1Char('/')), last.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        last = last.mid(cut + 1);
    last.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    last = last.trimmed();
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return fallback;
    return last;
}

QString fitted(const QString &name, int maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    return compose(split(name), QString(), maxBytes);
}

void save(const QString &path, const QByteArray &data)
{
    // The rename replaces a symbolic link of that name instead of writing through it.
    if (!AtomicFile::replace(path, data))
        throw InOutError(errno);
}

FolderNames::FolderNames(QString folder) : m_folder(std::move(folder))
{
    const long limit = ::pathconf(QFile::encodeName(m_folder).constData(), _PC_NAME_MAX);
    // pathconf gives -1 on failure or when there is no limit; NameMax then applies, and it also
    // caps larger answers.
    m_limit = limit > 0 ? int(qMin<long>(limit, NameMax)) : NameMax;
}

QString FolderNames::claim(const QString &safeName)
{
    const QString first = fitted(safeName, m_limit);
    const bool shortened = first != safeName;
    const Split parts = split(safeName);
    QString name = first;
    // Each try starts from the unshortened parts, so suffixes do not pile up: "a.txt" claimed
    // three times gives "a.txt", "a (2).txt" and "a (3).txt".
    for (int n = 2; m_taken.contains(name) ||
                    (shortened && QFileInfo::exists(m_folder + QLatin1Char('/') + name));
         ++n)
        name = compose(parts, QStringLiteral(" (%1)").arg(n), m_limit);
    m_taken.insert(name);
    return name;
}

} // namespace AttachmentFile
