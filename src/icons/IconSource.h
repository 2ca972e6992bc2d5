#pragma once

#include "icons/IconImage.h"
#include "icons/WorkBudget.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ByteSource;
class IconArchive;
struct IconEntry;

// The icons of one program, library or icon file, read by our own parsers: the number of icons
// (icon groups of a program or library, one for an icon file) and each icon's image nearest to
// 32 x 32. A file that is neither, or whose directories do not hold together, has no icons.
// What one source may cost is bounded by its budget; past it, icons read as unreadable.
class IconSource
{
public:
    /// The icons of the file at `path`; throws InOutError when it cannot be read.
    static IconSource open(const QString &path, const WorkBudget::Limits &limits = {});
    /// The icons in `bytes`, which must outlive the source.
    explicit IconSource(std::unique_ptr<ByteSource> bytes, const WorkBudget::Limits &limits = {});
    IconSource(IconSource &&) noexcept;
    ~IconSource();

    /// The icons listed: those the file holds, up to the budget's number of icons.
    int count() const;
    /// True when the file holds more icons than are listed, or the budget ran out.
    bool limited() const;
    /// Icon `index`; nothing when there is no such icon or its image cannot be decoded.
    /// Throws InOutError when the file cannot be read.
    std::optional<IconImage> image(int index) const;
    /// Every image of icon `index` that can be decoded, one for each size (the one with the
    /// most colours), smallest first. Throws InOutError when the file cannot be read.
    QList<IconImage> images(int index) const;
    /// Every image of icon `index` that can be decoded, in the order its directory lists them:
    /// the whole icon, as an icon file keeps it; at most `groupImages` images and
    /// `groupPixelBytes` of pictures, whatever the directory lists. Throws InOutError when the
    /// file cannot be read.
    QList<IconImage> group(int index) const;
    static constexpr int groupImages = 64;
    static constexpr qsizetype groupPixelBytes = qsizetype(64) << 20;
    /// What this source may still cost, saving included.
    WorkBudget &budget() const { return m_budget; }

private:
    std::optional<IconImage> decoded(const IconEntry &entry) const;

    std::unique_ptr<ByteSource> m_bytes;
    std::unique_ptr<IconArchive> m_archive;
    mutable WorkBudget m_budget;
};
