#pragma once

#include "splitter/CrcFile.h"
#include "splitter/RangeCopier.h"

#include <QStringList>

class BackgroundCrc;

#include <atomic>
#include <functional>
#include <optional>

// Concatenates pieces into one target file. Safe to run on a worker thread: the progress
// getters and stop() may be called from any thread meanwhile.
class JoinEngine
{
public:
    JoinEngine(QStringList pieces, QString target);

    /// Why the join cannot start (a piece is no regular file, the target is a folder or no
    /// regular file, or the target is one of the pieces); empty when it can.
    QString problem() const;
    /// Allows run() to replace an entry already standing at the target's name.
    void setReplaceExisting(bool replace) { m_replace = replace; }
    /// Checks the joined file against `expected`, read from `crcPath`, summing the pieces
    /// while they are copied.
    void setExpected(const CrcFile &expected, const QString &crcPath);
    /// After run(): why the joined file is not the one expected; empty when it is, or when
    /// nothing was expected.
    const QString &checksumProblem() const { return m_checksumProblem; }

    /// Appends every piece in order to a new file beside the target, calling `pieceDone(i)`
    /// once piece i (from 0) is copied, and gives it the target's name once it is whole and on
    /// the disk. Returns false when stopped. On a stop or an error (KorError) the new file is
    /// removed and an older target stays as it was.
    bool run(const std::function<void(int)> &pieceDone = {});
    void stop() { m_stop = true; }

    /// How many pieces have been copied whole.
    int piecesJoined() const { return m_joined; }
    /// Size and bytes not yet copied of the piece being copied.
    qint64 pieceSize() const { return m_pieceSize; }
    qint64 pieceLeft() const { return m_pieceLeft; }

private:
    /// Copies every piece into `target`, adding each to `crc` when given; false when stopped.
    bool append(int target, BackgroundCrc *crc, const std::function<void(int)> &pieceDone);

    QStringList m_pieces;
    QString m_target;
    bool m_replace = false;
    std::optional<CrcFile> m_expected;
    QString m_crcPath;
    QString m_checksumProblem;
    qint64 m_joinedSize = 0;
    std::atomic<qint64> m_pieceSize{0};
    std::atomic<qint64> m_pieceLeft{0};
    std::atomic<int> m_joined{0};
    std::atomic<bool> m_stop{false};
    RangeCopier m_copier;
};
