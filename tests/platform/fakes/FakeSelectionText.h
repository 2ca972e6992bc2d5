#pragma once

#include "platform/SelectionText.h"

// The selected text for tests: answers at once with `text`.
class FakeSelectionText : public SelectionText
{
public:
    void fetch(std::function<void(const QString &)> done) override
    {
        ++fetches;
        done(text);
    }

    QString text;
    int fetches = 0;
};
