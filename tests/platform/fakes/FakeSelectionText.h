#pragma once

#include "platform/SelectionText.h"

#include <QList>

// The selected text for tests: answers at once with `text` (nullopt: it could not be read).
class FakeSelectionText : public SelectionText
{
public:
    void fetch(QPoint point, Done done) override
    {
        points << point;
        done(text);
    }

    std::optional<QString> text = QString();
    QList<QPoint> points;
};
