#pragma once

#include "splitter/CrcFile.h"
#include "splitter/PieceSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The set of pieces a join starts from: our index, or the first piece of a set cut by another
// program. A first piece of our own set counts as its index.
class JoinSet
{
public:
    /// Where the set's messages go: a message box or the terminal.
    using Tell = std::function<void(const QString &)>;

    JoinSet() = default;
    /// The set chosen as `path`.
    static JoinSet chosen(const QString &path);

    bool hasIndex() const { return m_hasIndex; }
    /// The index, or the first piece of a set without one.
    const QString &path() const { return m_path; }
    /// The index's lines; none for a set without index. Throws InOutError.
    QStringList readIndex() const;
    /// The pieces in joining order, or the first missing one. Throws ConvertError or ListError
    /// for a bad index.
    PieceSet::Listing list(const QStringList &indexLines) const;
    /// The checksum file that belongs to the set, whether it is there or not.
    QString crcPath() const;
    /// Reads the checksum file into `crc` (nullopt when there is none); false, the reason
    /// told, when it is damaged. Throws InOutError when it cannot be read.
    bool readChecksum(std::optional<CrcFile> &crc, const Tell &tell) const;
    /// The size check of a set with index, told as it goes: the pieces that failed it.
    static QStringList checkSizes(const QStringList &pieces, const QStringList &indexLines,
                                  const Tell &tell);
    /// The joined file's name (the checksum file's name for it may tell it).
    QString outputName(const std::optional<CrcFile> &crc) const;
    /// Once the pieces are deleted: deletes the index and, when `checksumUsed`, the checksum
    /// file; failures are ignored.
    void removeIndex(bool checksumUsed) const;

private:
    QString m_path;
    bool m_hasIndex = true;
};
