#include "shutdownlog/ShutdownLogFile.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "common/IniFile.h"
#include "common/KorError.h"
#include "common/ShutdownHistory.h"
#include "common/StateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

const QString Section = QStringLiteral("crt");
const QString TimeKey = QStringLiteral("hora");
const QString DateKey = QStringLiteral("fecha");
const QString Missing = QStringLiteral("---");

} // namespace

ShutdownLogFile::ShutdownLogFile(QString path) : m_path(std::move(path))
{}

QString ShutdownLogFile::defaultPath()
{
    return ShutdownHistory::stateFolder() + QStringLiteral("/dts.cort");
}

bool ShutdownLogFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

void ShutdownLogFile::record(const QString &time, const QString &date)
{
    // One whole-file replacement per moment: the time and the date never disagree on disk.
    const QByteArray bytes = '[' + Cp1252::encode(Section) + "]\r\n" + Cp1252::encode(TimeKey) +
                             '=' + Cp1252::encode(time) + "\r\n" + Cp1252::encode(DateKey) + '=' +
                             Cp1252::encode(date) + "\r\n";
    // The folder comes first because the replacement needs somewhere to write; a failure of either
    // step gives the same IniError.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()) || !AtomicFile::replace(m_path, bytes))
        throw IniError(m_path);
}

ShutdownLogFile::Moment ShutdownLogFile::last() const
{
    // The file holds two short lines; whatever lies beyond the bound is not the log's.
    constexpr qint64 MaxRead = 64 * 1024;
    const std::optional<StateFile::Contents> contents = StateFile::read(m_path, MaxRead);
    const QByteArray bytes = contents ? contents->bytes : QByteArray();
    return {IniFile::valueIn(bytes, Section, TimeKey, Missing),
            IniFile::valueIn(bytes, Section, DateKey, Missing)};
}

QDateTime ShutdownLogFile::lastWritten() const
{
    // Each record replaces the file, so its time is the record's, whatever the texts' format.
    const QFileInfo info(m_path);
    return info.isFile() ? info.lastModified() : QDateTime();
}

void ShutdownLogFile::remove()
{
    // A missing file is an error here too, so callers test exists() first. The error number is
    // taken straight after the call, before anything can change it.
    if (::unlink(QFile::encodeName(m_path).constData()) != 0)
        throw InOutError(errno);
}
