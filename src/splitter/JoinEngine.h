#pragma once

#include "splitter/CrcFile.h"
#include "splitter/FileHandle.h"
#include "splitter/RangeCopier.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// Concatenates pieces into one target file. Safe to run on a worker thread: the progress
// getters and stop() may be called from any thread meanwhile.
class JoinEngine
{
public:
    JoinEngine(QStringList pieces, QString target);

    /// Why the join cannot start (a piece is no regular file or a link, the target is a folder
    /// or no regular file, or the target is one of the pieces or of the set's own files);
    /// empty when it can.
    QString problem() const;
    /// The set's other files (its index, its checksum file): the target may be none of them.
    void setOwnFiles(const QStringList &files) { m_ownFiles = files; }
    /// Where a join into `target` keeps what it has written until it is whole: a join cut short
    /// leaves its whole pieces there.
    static QString partialPath(const QString &target);
    struct Partial
    {
        int pieces; // whole pieces its size holds, not yet checked
        int of;
    };
    /// What a join cut short left for this target; nullopt when there is nothing.
    std::optional<Partial> partial() const;
    /// Lets run() continue after the pieces the partial file holds, once it has checked them
    /// byte for byte against the pieces; without it a partial file is started over.
    void setResume(bool resume) { m_resume = resume; }
    /// After run(): how many pieces of a partial file were found whole and kept.
    int piecesVerified() const { return m_verified; }
    /// Bytes at the start of the first piece that are not the file's (a header): not copied.
    void setHeaderLength(qint64 length) { m_headerLength = length; }
    /// Allows run() to replace an entry already standing at the target's name.
    void setReplaceExisting(bool replace) { m_replace = replace; }
    /// Checks the joined file against `expected`, read from `crcPath`, summing the bytes
    /// written to it while they are copied. A joined file that does not match never takes the
    /// target's name: it is left under a name of its own (keptAside()), and an older target
    /// stays as it was.
    void setExpected(const CrcFile &expected, const QString &crcPath);
    /// After run(): why the joined file is not the one expected; empty when it is, or when
    /// nothing was expected.
    const QString &checksumProblem() const { return m_checksumProblem; }
    /// After a run whose file did not match: where that file was left.
    const QString &keptAside() const { return m_keptAside; }

    /// Appends every piece in order to a new file beside the target (partialPath()), calling
    /// `pieceDone(i)` once piece i (from 0) is copied, and gives it the target's name once it
    /// is whole and on the disk. Returns false when stopped. On a stop or an error (KorError)
    /// the new file keeps the pieces copied whole, on the disk, and an older target stays as
    /// it was.
    bool run(const std::function<void(int)> &pieceDone = {});
    void stop() { m_stop = true; }

    /// How many pieces have been copied whole.
    int piecesJoined() const { return m_joined; }
    /// Size and bytes not yet copied of the piece being copied.
    qint64 pieceSize() const { return m_pieceSize; }
    qint64 pieceLeft() const { return m_pieceLeft; }

private:
    /// Why the target cannot be written: it is a piece or one of the set's own files.
    QString targetClash() const;
    /// Gives the unmatched file at `temporary` a name of its own beside the target.
    QString keepAside(const QString &temporary) const;
    /// Copies every piece into `target`, summing what is written into `crc` when given; false
    /// when stopped.
    bool append(int target, quint32 *crc, const std::function<void(int)> &pieceDone, int first,
                qint64 offset);
    /// Checks the first `length` bytes of the partial file `out` against the pieces, summing
    /// them into `sum`; the bytes of the whole pieces that match.
    qint64 verifyPartial(int out, qint64 length, quint32 *sum);
    void keepWholePieces(FileHandle &file, const QString &path) noexcept;
    /// `target` with `mark` added, shortened to fit its folder.
    static QString besideName(const QString &target, const QString &mark);

    QStringList m_pieces;
    QString m_target;
    bool m_replace = false;
    std::optional<CrcFile> m_expected;
    QString m_crcPath;
    QString m_checksumProblem;
    QString m_keptAside;
    QStringList m_ownFiles;
    qint64 m_headerLength = 0;
    bool m_resume = false;
    int m_verified = 0;
    qint64 m_joinedSize = 0;
    std::atomic<qint64> m_pieceSize{0};
    std::atomic<qint64> m_pieceLeft{0};
    std::atomic<int> m_joined{0};
    std::atomic<bool> m_stop{false};
    RangeCopier m_copier;
};
