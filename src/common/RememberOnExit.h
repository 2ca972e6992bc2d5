#pragma once

#include <QString>

class IniFile;
class Prompter;

// The remember-on-exit check box shared by the tools that keep data in the settings file:
// the "recuerda" flag of the tool's own section.
class RememberOnExit
{
public:
    explicit RememberOnExit(QString section);

    /// The text shown when the box is ticked.
    static QString explanation();

    /// On show: false when there is no file or the flag is off; `ticked` receives the flag
    /// when the file exists. When true the tool reads its keys.
    bool load(const IniFile &ini, bool &ticked) const;
    /// On close: when ticked, writes the flag true and returns true so the tool writes its keys.
    bool beginSave(IniFile &ini, bool ticked) const;
    /// The box was clicked: ticked shows the explanation, unticked writes the flag false at once.
    void toggled(IniFile &ini, bool ticked, Prompter &prompter) const;

private:
    QString m_section;
};
