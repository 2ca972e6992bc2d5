#pragma once

#include "icons/IconArchive.h"

#include <QHash>

#include <memory>
#include <optional>

class ByteSource;
class WorkBudget;

// The icon groups in the resources of a Windows program or library (PE32 and PE32+): every
// entry of the group-icon directory, named ones first, in the directory's order. Each group
// lists its images by the number of an icon resource.
class PeArchive : public IconArchive
{
public:
    /// The groups of the image in `bytes`, or nullptr when it is no PE image with resources.
    static std::unique_ptr<PeArchive> read(const ByteSource &bytes);

    int count() const override { return int(m_groups.size()); }
    QList<IconEntry> images(int index, WorkBudget &budget) const override;

private:
    struct Section
    {
        quint32 address = 0;
        quint32 rawSize = 0;
        quint32 rawOffset = 0;
    };
    struct Location
    {
        quint64 offset = 0;
        quint64 size = 0;
    };

    PeArchive(const ByteSource &bytes, QList<Section> sections, quint32 root)
        : m_bytes(bytes), m_sections(std::move(sections)), m_root(root)
    {}

    /// Where the `length` bytes at the virtual address `rva` are stored in the file.
    std::optional<quint64> fileOffset(quint64 rva, quint64 length) const;
    std::optional<QByteArray> bytesAt(quint64 rva, quint64 length) const;
    /// The (name, target) pairs of the resource directory at `offset` from the root; none when
    /// `budget` cannot pay for examining them all.
    QList<std::pair<quint32, quint32>> directory(quint32 offset,
                                                 WorkBudget *budget = nullptr) const;
    /// The data of a name entry's target: its first language, or the data entry itself.
    std::optional<Location> data(quint32 target, WorkBudget &budget) const;
    std::optional<quint32> typeDirectory(quint16 type) const;

    const ByteSource &m_bytes;
    QList<Section> m_sections;
    quint32 m_root;                  // virtual address of the resource directory
    QList<quint32> m_groups;         // target of each group's name entry
    QHash<quint16, quint32> m_icons; // icon resource number -> target of its name entry
};
