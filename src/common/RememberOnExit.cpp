/*
 * Keeps one flag in a tool's section of the settings file, which decides whether the tool reads
 * and writes its other keys. load answers for reading and beginSave for writing, while toggled
 * stores only the unticked state.
 */
#include "common/RememberOnExit.h"

#include "common/IniFile.h"
#include "common/Prompter.h"
#include "common/SettingsLocation.h"

namespace {
const QString FlagKey = QStringLiteral("recuerda");
}

RememberOnExit::RememberOnExit(QString section) : m_section(std::move(section))
{}

QString RememberOnExit::explanation()
{
    const QString first = SettingsLocation::firstCandidate();
    return QStringLiteral(
               "Todos los datos se guardarán en el archivo: \"korvanix.kvo\" en la misma "
               "carpeta donde estes ejecutando Korvanix.\r\nSi te molesta el archivo "
               "ahí, simplemente muévelo a %1, y desde ese momento Korvanix grabara los "
               "datos en \"%2\"")
        .arg(SettingsLocation::folderOf(first), first);
}

bool RememberOnExit::load(const IniFile &ini, bool &ticked) const
{
    // `ticked` is left untouched here, so the caller must have set it beforehand.
    if (!ini.exists())
        return false;
    ticked = ini.readBool(m_section, FlagKey, false);
    return ticked;
}

bool RememberOnExit::beginSave(IniFile &ini, bool ticked) const
{
    if (!ticked)
        return false;
    ini.writeBool(m_section, FlagKey, true);
    return true;
}

void RememberOnExit::toggled(IniFile &ini, bool ticked, Prompter &prompter) const
{
    // Ticking writes nothing yet; the flag becomes true in the file only through beginSave.
    if (ticked)
        prompter.message(explanation());
    else
        ini.writeBool(m_section, FlagKey, false);
}
