/*
 * Takes the place of real dialogs: each call returns at once with the next queued answer, so a
 * test fills the queues before it runs the code that asks.
 */
#include "ScriptedPrompter.h"

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Puts back null, not an earlier prompter, so instances must not be nested.
    Prompter::install(nullptr);
}

void ScriptedPrompter::message(const QString &text)
{
    messages.append(text);
}

bool ScriptedPrompter::askYesNo(const QString &text)
{
    questions.append(text);
    return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
}

std::optional<QString> ScriptedPrompter::input(const QString &caption, const QString &prompt,
                                               const QString &initial, bool hidden)
{
    inputs.append({caption, prompt, initial, hidden});
    // A queued nullopt scripts a Cancel between other answers.
    return inputAnswers.isEmpty() ? std::nullopt : inputAnswers.dequeue();
}

QString ScriptedPrompter::openFileName(const QString &, const QString &, const QString &)
{
    // File dialogs leave no record of their arguments.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompter::saveFileName(const QString &, const QString &, const QString &)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompter::folderName(const QString &, const QString &)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}
