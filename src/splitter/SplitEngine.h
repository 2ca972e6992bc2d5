#pragma once

#include "splitter/RangeCopier.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Cuts a file into numbered pieces of a maximum size and writes their index. Safe to run on a
// worker thread: the progress getters and stop() may be called from any thread meanwhile.
class SplitEngine
{
public:
    /// `base` is the target folder + the source's file name; `pieceBytes` must be positive.
    SplitEngine(QString source, QString base, qint64 pieceBytes);

    /// Why the split cannot start (the source is no regular file, a piece or the index would
    /// be the source itself, or a name is too long for the folder); empty when it can.
    QString problem() const;
    /// The entries (files, symlinks, anything) already standing at the names of this split's
    /// pieces and index.
    QStringList existingEntries() const;
    /// Allows run() to replace those entries; without it an existing one fails the split.
    void setReplaceExisting(bool replace) { m_replace = replace; }

    /// Removes an index of the same name, writes piece after piece, the checksum of the whole
    /// source (summed from the pieces as they are written) and then the index, calling
    /// `pieceDone(n)` once piece n is closed. Returns false when stopped: the unfinished piece is
    /// removed and no index is written. Throws KorError; the pieces already written stay.
    bool run(const std::function<void(int)> &pieceDone = {});
    void stop() { m_stop = true; }

    qint64 bytesLeft() const { return m_left; }
    int piecesWritten() const { return m_written; }
    /// The path of piece `number` (from 1).
    QString piecePath(int number) const;
    /// The sizes of the pieces written, as they stand on disk; complete once run() returned.
    const QList<qint64> &pieceSizes() const { return m_sizes; }
    QString indexPath() const;
    /// The checksum file written beside the pieces: base + ".crc".
    QString crcPath() const;

private:
    /// The pieces and the index a source of `total` bytes gives.
    QStringList namesFor(qint64 total) const;
    /// Those of `names` that stand in the target folder now.
    QStringList present(const QStringList &names) const;
    /// Why one of `names` cannot be made in its folder (too long); empty when all fit.
    QString nameProblem(const QStringList &names) const;

    QString m_source;
    QString m_base;
    qint64 m_stride;
    bool m_replace = false;
    QList<qint64> m_sizes;
    std::atomic<qint64> m_left{0};
    std::atomic<int> m_written{0};
    std::atomic<bool> m_stop{false};
    RangeCopier m_copier{true}; // summed blocks written behind
};
