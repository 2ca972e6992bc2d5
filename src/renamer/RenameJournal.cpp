/*
 * Stores one rename operation as a small text file and reads it back. The first line is a fixed
 * header, the second the folder, and each further line one file as six fields separated by spaces.
 * format() and parse() are the two halves of that layout and must change together; write() and
 * read() add the disk access and the error reports around them.
 */
#include "renamer/RenameJournal.h"

#include "common/AtomicFile.h"
#include "common/KorError.h"
#include "common/ShutdownHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

const QByteArray header = "korren-deshacer 1";
// Far above any folder a person renames, and still a bound on what is read back.
constexpr qint64 maximumSize = 64 * 1024 * 1024;

// Names may hold any byte but '/' and NUL, line ends and spaces included.
QByteArray encoded(const QString &name)
{
    // Percent encoding frees the space and the line end to serve as separators: "a b" is stored as
    // "a%20b".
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
    // The three identity numbers come first here, although Entry holds them last; parse() puts
    // them back in place.
    for (const Entry &entry : operation.entries)
        bytes += QByteArray::number(entry.file.device) + ' ' +
                 QByteArray::number(entry.file.inode) + ' ' + QByteArray::number(entry.file.born) +
                 ' ' + encoded(entry.from) + ' ' + encoded(entry.temporary) + ' ' +
                 encoded(entry.to) + '\n';
    return bytes;
}

std::optional<RenameJournal::Operation> RenameJournal::parse(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // The text ends in a line end, so split() leaves an empty last part; anything else there means
    // a cut file. An operation without entries still gives three parts: header, folder and the
    // empty one.
    if (lines.size() < 3 || lines.first() != header || !lines.last().isEmpty())
        return std::nullopt;
    lines.removeLast();
    Operation operation{decoded(lines.at(1)), {}};
    if (operation.folder.isEmpty())
        return std::nullopt;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        // Encoded names hold no spaces, so a whole line has exactly six fields.
        if (fields.size() != 6)
            return std::nullopt;
        bool deviceOk = false;
        bool inodeOk = false;
        bool bornOk = false;
        Entry entry{decoded(fields.at(3)),
                    decoded(fields.at(4)),
                    decoded(fields.at(5)),
                    {fields.at(0).toULongLong(&deviceOk), fields.at(1).toULongLong(&inodeOk),
                     fields.at(2).toLongLong(&bornOk)}};
        // One bad field rejects the whole journal, so an undo never starts from part of an
        // operation.
        if (!deviceOk || !inodeOk || !bornOk || entry.from.isEmpty() || entry.temporary.isEmpty() ||
            entry.to.isEmpty())
            return std::nullopt;
        operation.entries.append(entry);
    }
    return operation;
}

bool RenameJournal::write(const Operation &operation) const
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    return AtomicFile::replace(m_path, format(operation), AtomicFile::Durability::Synced);
}

std::optional<RenameJournal::Operation> RenameJournal::read() const
{
    QFile file(m_path);
    // A missing journal is the normal "nothing to undo" and is kept apart from a damaged one,
    // which throws.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(errno != 0 ? errno : EIO);
    // Checked before readAll(), which would bring the whole file into memory.
    if (file.size() > maximumSize)
        throw InOutError(EFBIG);
    const std::optional<Operation> operation = parse(file.readAll());
    if (!operation)
        throw KorError(QStringLiteral("InOutError"),
                       QStringLiteral("El registro para deshacer está dañado: %1").arg(m_path));
    return operation;
}

void RenameJournal::remove() const
{
    QFile::remove(m_path);
}
