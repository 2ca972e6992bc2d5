/*
 * Runs the dialogs through the Prompter and keeps one start folder for the whole process. Each
 * dialog reads it through startFolder() before it opens and updates it through remember()
 * afterwards.
 */
#include "common/FileChoice.h"

#include "common/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace FileChoice {

namespace {

QString &lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString startFolder()
{
    const QString &last = lastFolder();
    // The folder may have been removed or unmounted since the last dialog, so it is checked at
    // every use.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void remember(const QString &path)
{
    // A cancelled dialog gives an empty path and must leave the last folder as it was.
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    lastFolder() = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

QString saveAs(const QString &caption, const QString &filter, const QString &suffix)
{
    QString path = Prompter::instance().saveFileName(caption, startFolder(), filter);
    if (path.isEmpty())
        return path;
    // With suffix "txt", "lista" becomes "lista.txt", while "lista.v2" stays, since "v2" already
    // counts as an extension.
    if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    remember(path);
    return path;
}

QString open(const QString &caption, const QString &filter)
{
    const QString path = Prompter::instance().openFileName(caption, startFolder(), filter);
    remember(path);
    return path;
}

QString folder(const QString &caption)
{
    const QString path = Prompter::instance().folderName(caption, startFolder());
    remember(path);
    return path;
}

} // namespace FileChoice
