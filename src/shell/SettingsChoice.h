#pragma once

#include <QString>

class Prompter;

// The start-up choice of the settings file between its two candidates.
class SettingsChoice
{
public:
    SettingsChoice(QString first, QString second);
    /// The suite's own candidates (SettingsLocation).
    static SettingsChoice standard();

    /// Tests both candidates, asks when both exist and returns the chosen path. With neither
    /// file present the second is chosen, unless its folder is not writable.
    QString choose(Prompter &prompter);

    bool foundAtRoot() const { return m_foundAtRoot; }
    bool foundBesideProgram() const { return m_foundBesideProgram; }

    /// The question asked when both files exist.
    static QString question(const QString &first, const QString &second);

private:
    QString chooseFirst() const;

    QString m_first;
    QString m_second;
    bool m_foundAtRoot = false;
    bool m_foundBesideProgram = false;
};
