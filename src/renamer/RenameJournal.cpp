/*
 * Stores one rename operation as text and reads it back: a header line, the folder, then one line
 * per file with device, inode, birth time and the three names. write() goes through format() and
 * read() through parse(), so the two must change together; fits() runs both to tell beforehand
 * whether a journal would be accepted. Nothing is cached: reading and writing work on the file at
 * m_path, so separate objects with the same path see the same operation.
 */
#include "renamer/RenameJournal.h"

#include "common/AtomicFile.h"
#include "common/FileErrors.h"
#include "common/KorError.h"
#include "common/ShutdownHistory.h"
#include "common/StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// parse() compares this line byte for byte, so changing it makes journals already on the disk read
// as damaged.
const QByteArray header = "korren-deshacer 1";
// Far above any folder a person renames, and still a bound on what is read back.
constexpr qint64 maximumSize = 64 * 1024 * 1024;
constexpr qsizetype maximumEntries = 1000000;
// Three names of NAME_MAX bytes, each percent-encoded, and three numbers; a folder's path.
constexpr qsizetype maximumLine = 16 * 1024;

// Names may hold any byte but '/' and NUL, line ends and spaces included.
QByteArray encoded(const QString &name)
{
    // A space becomes %20 and a line end %0A, so both are free to act as separators in the
    // journal.
    return QFile::encodeName(name).toPercentEncoding();
}

QString decoded(const QByteArray &field)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

} // namespace

QString RenameJournal::defaultPath()
{
    return ShutdownHistory::stateFolder() + QStringLiteral("/korren.deshacer");
}

RenameJournal::RenameJournal(QString path) : m_path(std::move(path))
{}

QByteArray RenameJournal::format(const Operation &operation)
{
    QByteArray bytes = header + '\n' + encoded(operation.folder) + '\n';
    for (const Entry &entry : operation.entries)
        bytes += QByteArray::number(entry.file.device) + ' ' +
                 QByteArray::number(entry.file.inode) + ' ' + QByteArray::number(entry.file.born) +
                 ' ' + encoded(entry.from) + ' ' + encoded(entry.temporary) + ' ' +
                 encoded(entry.to) + '\n';
    return bytes;
}

std::optional<RenameJournal::Operation> RenameJournal::parse(const QByteArray &bytes)
{
    // Line by line, stopping at the first bad one: a hostile file costs no more than its size.
    qsizetype pos = 0;
    const auto nextLine = [&]() -> std::optional<QByteArrayView> {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(pos);
        // The search covers maximumLine + 1 bytes, room for the longest line and its line end. A
        // last line without a line end is bad too, so a journal cut inside a line is refused.
        const qsizetype end = rest.first(std::min(rest.size(), maximumLine + 1)).indexOf('\n');
        if (end < 0)
            return std::nullopt;
        pos += end + 1;
        return rest.first(end);
    };
    const std::optional<QByteArrayView> first = nextLine();
    const std::optional<QByteArrayView> folder = first ? nextLine() : std::nullopt;
    if (!folder || *first != header)
        return std::nullopt;
    Operation operation{decoded(folder->toByteArray()), {}};
    if (operation.folder.isEmpty())
        return std::nullopt;
    while (pos < bytes.size()) {
        const std::optional<QByteArrayView> line = nextLine();
        // Five spaces mean exactly six fields, which keeps at(0) to at(5) below in range.
        if (!line || line->count(' ') != 5 || operation.entries.size() >= maximumEntries)
            return std::nullopt;
        const QList<QByteArray> fields = line->toByteArray().split(' ');
        bool deviceOk = false;
        bool inodeOk = false;
        bool bornOk = false;
        Entry entry{decoded(fields.at(3)),
                    decoded(fields.at(4)),
                    decoded(fields.at(5)),
                    {fields.at(0).toULongLong(&deviceOk), fields.at(1).toULongLong(&inodeOk),
                     fields.at(2).toLongLong(&bornOk)}};
        if (!deviceOk || !inodeOk || !bornOk || entry.from.isEmpty() || entry.temporary.isEmpty() ||
            entry.to.isEmpty())
            return std::nullopt;
        operation.entries.append(entry);
    }
    return operation;
}

// Line length and empty names are left to parse(), so those rules live in one place. The entry
// count comes first to avoid formatting a huge list.
bool RenameJournal::fits(const Operation &operation)
{
    if (operation.entries.size() > maximumEntries)
        return false;
    const QByteArray bytes = format(operation);
    return bytes.size() <= maximumSize && parse(bytes).has_value();
}

bool RenameJournal::write(const Operation &operation) const
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    return AtomicFile::replace(m_path, format(operation), AtomicFile::Durability::Synced);
}

std::optional<RenameJournal::Operation> RenameJournal::read() const
{
    const std::optional<StateFile::Contents> contents = StateFile::read(m_path, maximumSize);
    if (!contents)
        return std::nullopt;
    // The format has no count or end mark: contents cut at a line end would parse as a shorter
    // operation, so cutShort is treated as damage without parsing.
    const std::optional<Operation> operation =
        contents->cutShort ? std::nullopt : parse(contents->bytes);
    if (!operation)
        throw KorError(QStringLiteral("InOutError"),
                       QStringLiteral("El registro para deshacer está dañado: %1").arg(m_path));
    return operation;
}

void RenameJournal::remove() const
{
    QFile::remove(m_path);
}

QString RenameJournal::setAside() const
{
    // The new name is in the same folder, so the move is a plain rename; an earlier file of that
    // name is replaced.
    const QString aside = m_path + QStringLiteral(".dañado");
    // The entry itself moves, whatever it is: a link or a FIFO is neither followed nor opened.
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) != 0)
        throw KorError(QStringLiteral("InOutError"), FileErrors::saveFailed(aside, errno));
    return aside;
}
