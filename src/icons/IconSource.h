#pragma once

#include "icons/IconImage.h"

#include <QString>

#include <memory>
#include <optional>

class ByteSource;
class IconArchive;

// The icons of one program, library or icon file, read by our own parsers: the number of icons
// (icon groups of a program or library, one for an icon file) and each icon's image nearest to
// 32 x 32. A file that is neither, or whose directories do not hold together, has no icons.
class IconSource
{
public:
    /// The icons of the file at `path`; throws InOutError when it cannot be read.
    static IconSource open(const QString &path);
    /// The icons in `bytes`, which must outlive the source.
    explicit IconSource(std::unique_ptr<ByteSource> bytes);
    IconSource(IconSource &&) noexcept;
    ~IconSource();

    int count() const;
    /// Icon `index`; nothing when there is no such icon or its image cannot be decoded.
    /// Throws InOutError when the file cannot be read.
    std::optional<IconImage> image(int index) const;

private:
    std::unique_ptr<ByteSource> m_bytes;
    std::unique_ptr<IconArchive> m_archive;
};
