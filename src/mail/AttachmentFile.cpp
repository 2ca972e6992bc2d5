#include "mail/AttachmentFile.h"

#include "common/AtomicFile.h"
#include "common/KorError.h"

#include <QRegularExpression>

#include <cerrno>

namespace AttachmentFile {

QString safeName(const QString &name, const QString &fallback)
{
    QString last = name;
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

void save(const QString &path, const QByteArray &data)
{
    // The rename replaces a symbolic link of that name instead of writing through it.
    if (!AtomicFile::replace(path, data))
        throw InOutError(errno);
}

} // namespace AttachmentFile
