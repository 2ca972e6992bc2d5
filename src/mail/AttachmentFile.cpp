#include "mail/AttachmentFile.h"

#include "common/KorError.h"

#include <QRegularExpression>
#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw InOutError(errno ? errno : EACCES);
    if (file.write(data) != data.size() || !file.commit())
        throw InOutError(errno ? errno : EIO);
}

} // namespace AttachmentFile
