#pragma once

#include "common/Prompter.h"

class QWidget;

// Dialogs of Qt with Spanish buttons, parented to the active window.
class QtPrompter : public Prompter
{
public:
    void message(const QString &text) override;
    bool askYesNo(const QString &text) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial, bool hidden) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &folder) override;

    /// Qt's labels break lines only at "\n"; the texts use "\r\n" or a lone "\r".
    static QString displayText(const QString &text);
    /// The width a dialog needs for its whole title in the window manager's title bar.
    static int widthForTitle(const QWidget &dialog);
};
