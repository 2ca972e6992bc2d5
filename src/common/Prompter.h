#pragma once

#include <QString>

#include <optional>

class QWidget;

// The one door for modal dialogs. Texts go out exactly as given (line breaks as "\r\n" or "\r"
// included); tests install a scripted implementation that records them and returns queued answers.
class Prompter
{
public:
    virtual ~Prompter() = default;

    /// Plain information box with an OK button.
    virtual void message(const QString &text) = 0;
    /// Warning box with the buttons Yes and No; true when the answer is Yes.
    virtual bool askYesNo(const QString &text) = 0;
    /// One-line input dialog; nullopt when cancelled. `hidden` masks the typed characters.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &initial = QString(),
                                         bool hidden = false) = 0;
    /// File-open dialog; empty when cancelled. `filter` uses Qt's "Name (*.ext)" form.
    virtual QString openFileName(const QString &caption, const QString &folder,
                                 const QString &filter = QString()) = 0;
    /// File-save dialog; empty when cancelled.
    virtual QString saveFileName(const QString &caption, const QString &folder,
                                 const QString &filter = QString()) = 0;
    /// Folder-browse dialog; empty when cancelled.
    virtual QString folderName(const QString &caption, const QString &folder) = 0;

    /// The prompter in use; the Qt one unless another was installed.
    static Prompter &instance();
    /// Installs `prompter` (not owned) as the one in use; nullptr restores the Qt one.
    static void install(Prompter *prompter);
};
