#pragma once

#include "common/Prompter.h"

#include <QQueue>
#include <QStringList>

// Records every dialog and answers from queues; an empty queue answers No, Cancel or "".
// Installs itself for its lifetime.
class ScriptedPrompter : public Prompter
{
public:
    struct Input
    {
        QString caption;
        QString prompt;
        QString initial;
        bool hidden = false;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    void message(const QString &text) override;
    bool askYesNo(const QString &text) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial, bool hidden) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &folder) override;

    QStringList messages;  // message() texts in order
    QStringList questions; // askYesNo() texts in order
    QList<Input> inputs;   // input() calls in order

    QQueue<bool> yesNoAnswers;
    QQueue<std::optional<QString>> inputAnswers;
    QQueue<QString> fileAnswers; // open, save and folder dialogs share one queue
};
