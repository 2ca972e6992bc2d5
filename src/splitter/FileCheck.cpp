/*
 * Looks up what stands at a path and answers with a message for the user, or an empty string when
 * there is no objection. The lookups differ in whether they follow a final symlink: statOf does,
 * lstatOf sees the link itself. The file checks share kindProblem for the verdict on a mode, which
 * FileHandle also applies to descriptors it has opened.
 */
#include "splitter/FileCheck.h"

#include "common/KorError.h"
#include "splitter/SplitterMessages.h"

#include <QFile>

#include <sys/stat.h>

namespace FileCheck {

namespace {

bool statOf(const QString &path, struct stat &info)
{
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool lstatOf(const QString &path, struct stat &info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

QString kindProblem(mode_t mode, const QString &path)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return SplitterMessages::isFolder(path);
    return SplitterMessages::notRegular(path);
}

QString sourceProblem(const QString &path)
{
    struct stat info;
    if (!statOf(path, info))
        return SplitterMessages::noSuchFile(path);
    return kindProblem(info.st_mode, path);
}

QString pieceProblem(const QString &path)
{
    struct stat info;
    if (!lstatOf(path, info))
        return SplitterMessages::noSuchFile(path);
    return S_ISLNK(info.st_mode) ? SplitterMessages::notRegular(path)
                                 : kindProblem(info.st_mode, path);
}

QString targetProblem(const QString &path)
{
    struct stat info;
    // Any failed lookup counts as a free name, so a missing parent folder is not reported here;
    // folderProblem tells about that.
    if (!lstatOf(path, info) || S_ISLNK(info.st_mode))
        return QString();
    return kindProblem(info.st_mode, path);
}

QString folderProblem(const QString &path)
{
    struct stat info;
    if (!statOf(path, info))
        return SplitterMessages::noSuchFolder(path);
    return S_ISDIR(info.st_mode) ? QString() : SplitterMessages::notAFolder(path);
}

bool entryExists(const QString &path)
{
    struct stat info;
    return lstatOf(path, info);
}

bool isFile(const QString &path, dev_t device, ino_t inode)
{
    struct stat info;
    // Inode numbers repeat across file systems, so the device must match too.
    return statOf(path, info) && info.st_dev == device && info.st_ino == inode;
}

void refuse(const QString &message)
{
    throw KorError(QStringLiteral("InOutError"), message);
}

} // namespace FileCheck
