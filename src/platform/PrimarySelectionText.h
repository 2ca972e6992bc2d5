#pragma once

#include "platform/SelectionText.h"

#include <QObject>

// The selection clicks make in X programs, read from the primary selection through Qt's
// clipboard. Elsewhere (no selection support) the text is always empty.
class PrimarySelectionText : public SelectionText
{
public:
    /// `settle`: quiet time after a change before the selection counts as made; `limit`: the
    /// longest wait for a program that does not answer.
    explicit PrimarySelectionText(int settleMilliseconds = 150, int limitMilliseconds = 500)
        : m_settle(settleMilliseconds), m_limit(limitMilliseconds)
    {}

    void fetch(std::function<void(const QString &)> done) override;

private:
    int m_settle;
    int m_limit;
    QObject m_pending; ///< parent of the waits in flight, so none outlives this object
};
