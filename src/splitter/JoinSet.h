#pragma once

#include "splitter/CrcFile.h"
#include "splitter/PieceSet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The set of pieces a join starts from: our index, the first piece of a set cut by another
// program ("name.001"), or the first piece of a set whose first piece opens with a header
// ("name.0"). A first piece of our own set counts as its index.
class JoinSet
{
public:
    /// Where the set's messages go: a message box or the terminal.
    using Tell = std::function<void(const QString &)>;

    JoinSet() = default;
    /// The set chosen as `path`.
    static JoinSet chosen(const QString &path);

    bool hasIndex() const { return m_kind == Kind::Index; }
    /// Whether the pieces' sizes are known before joining (from the index or the header).
    bool sizesKnown() const { return m_kind != Kind::Foreign; }
    /// Bytes at the start of the first piece that are not the file's (its header).
    qint64 headerLength() const { return m_headerLength; }
    /// The index, or the first piece of a set without one.
    const QString &path() const { return m_path; }
    /// The index's lines, or for a set with a header the lines an index of its pieces would
    /// hold; none for a set without either. Throws InOutError, ConvertError for a damaged header.
    QStringList readIndex();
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
    /// The set's own files besides its pieces: the index and the checksum file, which the
    /// joined file may not replace.
    QStringList ownFiles() const;
    /// Said before joining a set without index: no size check (or what the header says), and
    /// what name the checksum file or the header gives; empty for a set with index.
    QString notice(const std::optional<CrcFile> &crc) const;
    /// Once the pieces are deleted: deletes the index and, when `checksumUsed`, the checksum
    /// file, but never the file `joined`; failures are ignored.
    void removeIndex(bool checksumUsed, const QString &joined) const;

private:
    enum class Kind { Index, Foreign, Header };
    QString m_path;
    Kind m_kind = Kind::Index;
    qint64 m_headerLength = 0;
    QString m_headerName;
    qint64 m_headerSize = 0;
    qint64 m_headerPieces = 0;
    bool m_headerChecksum = false;
};
