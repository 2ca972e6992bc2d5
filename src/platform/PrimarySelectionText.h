#pragma once

#include "platform/SelectionText.h"

#include <QObject>

// What clicks selected, read from the primary selection. A selection whose owner changed after
// the clicks is the clicked field's; so is one held by the window at the point, since a toolkit
// that already owns the selection does not announce it again. Any other selection belongs to
// another window or an earlier round: the clicks selected nothing.
class PrimarySelectionText : public SelectionText
{
public:
    // The desktop's side: who holds the selection and what it holds.
    class Source
    {
    public:
        virtual ~Source() = default;
        /// Whether the selection's owner is the window at `point` or one that contains it.
        virtual bool ownerHolds(QPoint point) = 0;
        /// Asks the owner for the text; calls `done` once, nullopt when refused or after
        /// `limitMilliseconds` without an answer.
        virtual void read(int limitMilliseconds, Done done) = 0;
    };

    /// Without a source nothing can be read. `settle`: quiet time after a change before the
    /// selection counts as made; `limit`: the longest wait for changes and again for the answer.
    explicit PrimarySelectionText(std::unique_ptr<Source> source, int settleMilliseconds = 150,
                                  int limitMilliseconds = 500);
    ~PrimarySelectionText() override;

    void fetch(QPoint point, Done done) override;

private:
    std::unique_ptr<Source> m_source;
    int m_settle;
    int m_limit;
    QObject m_pending; ///< parent of the waits in flight, so none outlives this object
};
