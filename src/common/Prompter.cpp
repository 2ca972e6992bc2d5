/*
 * Hands out the installed prompter, or a Qt one built on first use.
 */
#include "common/Prompter.h"

#include "common/QtPrompter.h"

namespace {
Prompter *installed = nullptr;
}

Prompter &Prompter::instance()
{
    if (installed)
        return *installed;
    static QtPrompter qtPrompter;
    return qtPrompter;
}

void Prompter::install(Prompter *prompter)
{
    installed = prompter;
}
