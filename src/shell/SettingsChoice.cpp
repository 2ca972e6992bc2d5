/*
 * Decides which of two candidate settings files is used. Existing files win, and the user is asked
 * only when both exist; with neither, the second is taken if its folder is writable, else the
 * first.
 */
#include "shell/SettingsChoice.h"

#include "common/Prompter.h"
#include "common/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>

SettingsChoice::SettingsChoice(QString first, QString second)
    : m_first(std::move(first)), m_second(std::move(second))
{}

SettingsChoice SettingsChoice::standard()
{
    return SettingsChoice(SettingsLocation::firstCandidate(), SettingsLocation::secondCandidate());
}

// The order matters: choose takes yes as the first path and no as the second.
QString SettingsChoice::question(const QString &first, const QString &second)
{
    return QStringLiteral("ATENCIÓN: se han detectado 2 archivos de almacenaje de configuración de "
                          "korvanix:\r\n%1, y %2\r\nPulse YES para usar el primero, y NO para usar "
                          "el segundo")
        .arg(first, second);
}

QString SettingsChoice::choose(Prompter &prompter)
{
    // Both results are stored in members, so they outlast the call. A folder of that name does not
    // count as a file.
    m_foundAtRoot = QFileInfo(m_first).isFile();
    m_foundBesideProgram = QFileInfo(m_second).isFile();
    if (m_foundAtRoot && m_foundBesideProgram)
        return prompter.askYesNo(question(m_first, m_second)) ? m_first : m_second;
    if (m_foundAtRoot)
        return m_first;
    if (m_foundBesideProgram)
        return m_second;
    // An installed program's folder takes no files: saving there would always fail.
    const QFileInfo folder(SettingsLocation::folderOf(m_second));
    return folder.isDir() && folder.isWritable() ? m_second : chooseFirst();
}

// Creates only the folder; the file itself does not exist yet. The result of mkpath is not
// checked.
QString SettingsChoice::chooseFirst() const
{
    // The per-user folder may not exist yet on a fresh account; the first save needs it.
    QDir().mkpath(SettingsLocation::folderOf(m_first));
    return m_first;
}
