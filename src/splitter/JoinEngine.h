#pragma once

#include "splitter/RangeCopier.h"

#include <QStringList>

#include <atomic>
#include <functional>

// Concatenates pieces into one target file. Safe to run on a worker thread: the progress
// getters and stop() may be called from any thread meanwhile.
class JoinEngine
{
public:
    JoinEngine(QStringList pieces, QString target);

    /// Creates (or truncates) the target and appends every piece in order, calling
    /// `pieceDone(i)` once piece i (from 0) is copied. Returns false when stopped: the
    /// unfinished target is removed. Throws KorError; the partly written target stays.
    bool run(const std::function<void(int)> &pieceDone = {});
    void stop() { m_stop = true; }

    /// How many pieces have been copied whole.
    int piecesJoined() const { return m_joined; }
    /// Size and bytes not yet copied of the piece being copied.
    qint64 pieceSize() const { return m_pieceSize; }
    qint64 pieceLeft() const { return m_pieceLeft; }

private:
    QStringList m_pieces;
    QString m_target;
    std::atomic<qint64> m_pieceSize{0};
    std::atomic<qint64> m_pieceLeft{0};
    std::atomic<int> m_joined{0};
    std::atomic<bool> m_stop{false};
    RangeCopier m_copier;
};
